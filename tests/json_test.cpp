/*
 * Feeds literal JSON texts to JsonParse::of, checks the root node and error text that come back,
 * and reads values through JsonNode. Lookups can be chained without checks in between, because a
 * failed one gives a node that tests false and whose getters return defaults. One test goes the
 * other way, building text with JsonWriter and parsing it again. Each test makes its own parse, so
 * no state is shared between them.
 */
#include "platform/system/json.h"

#include <gtest/gtest.h>

using platform::JsonNode;
using platform::JsonParse;

namespace {

TEST(JsonTest, FirstOfDuplicatedMembersCounts) {
    auto parse = JsonParse::of(R"({"a":"first","b":{"c":1,"c":2},"a":"second"})");
    ASSERT_TRUE(parse.root) << parse.error;
    EXPECT_EQ(parse.root.member("a").getString(), "first");
    EXPECT_EQ(parse.root.member("b").member("c").getInt(), 1);
}

struct TypedRead {
    const char* value;  // JSON text of member "v"
    // At most one of these holds for a row. All three are false for null, an object, 2.0 and
    // 2147483648, which is one past the largest int.
    bool isString, isBool, isInt;
    // What the three getters return for the row, with "", false and 0 standing for a value of
    // another kind.
    std::string text;
    bool flag;
    int number;
};

TEST(JsonTest, TypedReadsOfEachKind) {
    const TypedRead cases[] = {
        {R"("ca-app")", true, false, false, "ca-app", false, 0},
        {R"("x\u0000y")", true, false, false, std::string("x\0y", 3), false, 0},
        {"true", false, true, false, "", true, 0},
        {"false", false, true, false, "", false, 0},
        {R"("true")", true, false, false, "true", false, 0},
        {"1", false, false, true, "", false, 1},
        {"-2147483648", false, false, true, "", false, -2147483648},
        {"2147483648", false, false, false, "", false, 0},
        {"2.0", false, false, false, "", false, 0},
        {"null", false, false, false, "", false, 0},
        {"{}", false, false, false, "", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        auto parse = JsonParse::of(std::string(R"({"v":)") + c.value + "}");
        ASSERT_TRUE(parse.root) << parse.error;
        JsonNode v = parse.root.member("v");
        // JSON null is still a node, so the member tests true here, unlike a missing one.
        ASSERT_TRUE(v);
        EXPECT_EQ(v.isString(), c.isString);
        EXPECT_EQ(v.isBool(), c.isBool);
        EXPECT_EQ(v.isInt(), c.isInt);
        // Every getter is called whatever the kind, so nothing may be converted: the string "true"
        // reads as flag false, the number 1 as flag false, and 2147483648 as 0 rather than a
        // wrapped int.
        EXPECT_EQ(v.getString(), c.text);
        EXPECT_EQ(v.getBool(), c.flag);
        EXPECT_EQ(v.getInt(), c.number);
    }
}

TEST(JsonTest, MissingMembersAndNonObjectsGiveNoNode) {
    auto parse = JsonParse::of(R"({"Name":"x","list":[1],"s":"t"})");
    ASSERT_TRUE(parse.root);
    EXPECT_FALSE(parse.root.member("name"));  // exact letter case
    // Array elements are not members, so an index given as a name finds nothing.
    EXPECT_FALSE(parse.root.member("list").member("0"));
    EXPECT_FALSE(parse.root.member("s").member("t"));
    // A default-made node answers exactly as a failed lookup does.
    JsonNode none;
    EXPECT_FALSE(none.member("a"));
    EXPECT_EQ(none.getString(), "");
    EXPECT_FALSE(none.getBool());
    EXPECT_EQ(none.getInt(), 0);
}

TEST(JsonTest, NodeKeepsItsTreeAlive) {
    // Outlives the parse below, which is destroyed at the end of the inner block, so the node
    // itself has to hold on to the tree it points into.
    JsonNode kept;
    {
        auto parse = JsonParse::of(R"({"banner":{"adMobId":"id-1"}})");
        kept = parse.root.member("banner");
    }
    EXPECT_EQ(kept.member("adMobId").getString(), "id-1");
}

TEST(JsonTest, FailuresGiveAReadableMessageAndNoNode) {
    // The text with a zero byte needs its length of 5, or the string would end at that byte and be
    // a valid "{}". The long bracket runs must come back as an error and not exhaust the stack.
    // The row one level past kJsonMaxDepth is balanced, so depth is its only error.
    const std::string cases[] = {
        "",
        "{",
        R"({"a":})",
        R"({"a":1} trailing)",
        std::string("{}\0{}", 5),
        "{'a':1}",
        std::string(100000, '['),
        std::string(100000, '{'),
        std::string(platform::kJsonMaxDepth + 1, '[') + std::string(platform::kJsonMaxDepth + 1, ']'),
        "{} \xEF\xBB\xBF",             // a byte-order mark is only skipped at the start
        "\xEF\xBB\xBF\xEF\xBB\xBF{}",  // and only once
    };
    for (const auto& text : cases) {
        // Cut to 20 characters so that a failing row of 100000 brackets doesn't flood the output.
        SCOPED_TRACE(text.substr(0, 20));
        auto parse = JsonParse::of(text);
        EXPECT_FALSE(parse.root);
        EXPECT_NE(parse.error.find("offset"), std::string::npos) << parse.error;
    }
    // The limit is inclusive: exactly kJsonMaxDepth levels still parse.
    auto deepest =
        JsonParse::of(std::string(platform::kJsonMaxDepth, '[') + std::string(platform::kJsonMaxDepth, ']'));
    EXPECT_TRUE(deepest.root) << deepest.error;
}

TEST(JsonTest, LeadingByteOrderMarkIsSkipped) {
    auto parse = JsonParse::of("\xEF\xBB\xBF{\"a\": 1}");
    ASSERT_TRUE(parse.root) << parse.error;
    EXPECT_EQ(parse.root.member("a").getInt(), 1);
    // Offsets count bytes from zero and include the mark: three bytes of mark, the brace at 3, "a"
    // with its quotes at 4 to 6, a space at 7, and the unexpected 1 at 8.
    EXPECT_NE(JsonParse::of("\xEF\xBB\xBF{\"a\" 1}").error.find("offset 8"), std::string::npos);
}

TEST(JsonTest, ArraysReadByIndexAndNothingPastTheirEnd) {
    auto parse = JsonParse::of(R"({"list":[7,"x",[1,2]],"n":3})");
    ASSERT_TRUE(parse.root) << parse.error;
    JsonNode list = parse.root.member("list");
    ASSERT_TRUE(list.isArray());
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list.at(0).getInt(), 7);
    EXPECT_EQ(list.at(1).getString(), "x");
    EXPECT_EQ(list.at(2).at(1).getInt(), 2);
    EXPECT_FALSE(list.at(3));
    JsonNode n = parse.root.member("n");
    EXPECT_FALSE(n.isArray());
    EXPECT_EQ(n.size(), 0u);
    // A number acts as an array of size 0, so even index 0 gives no node.
    EXPECT_FALSE(n.at(0));
}

TEST(JsonTest, WrittenTextReadsBackAsWritten) {
    // Mixes two-byte letters with a quote, a backslash, a newline and a control character, the
    // last four of which JSON allows in a string only when escaped.
    const std::string awkward = "кавычка \" и \\ и \n\x01";
    platform::JsonWriter w;
    w.beginObject().key("s").value(awkward).key("i").value(-5).key("b").value(true);
    w.key("d").value(0.625).key("list").beginArray().value(1).value("two").endArray().endObject();
    auto parse = JsonParse::of(w.text());
    ASSERT_TRUE(parse.root) << parse.error << " in " << w.text();
    EXPECT_EQ(parse.root.member("s").getString(), awkward);
    EXPECT_EQ(parse.root.member("i").getInt(), -5);
    EXPECT_TRUE(parse.root.member("b").getBool());
    EXPECT_EQ(parse.root.member("list").at(1).getString(), "two");
    // 0.625 is 5/8 and exact in binary, so its text carries no rounding digits.
    EXPECT_NE(w.text().find("\"d\":0.625"), std::string::npos) << w.text();
}

}  // namespace

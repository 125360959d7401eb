#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/table_record.h"

namespace server {

// Where the tables live. Every write names the revision it replaces, so that two servers sharing
// a store can never both carry a table on; the right to run a table's timers is the lease the
// record itself names (its holder until a deadline on the shared clock), written the same way.
class TableStore {
public:
    struct Entry {
        TableRecord record;
        uint64_t revision = 0;
    };

    // Unknown: the store could not be asked (out of reach, or electing a leader).
    enum class Found : uint8_t { Yes, No, Unknown };
    struct Lookup {
        Found found = Found::No;
        Entry entry;
    };

    virtual ~TableStore() = default;
    // Adds a table under its code: its first revision, or none when the code is taken.
    virtual std::optional<uint64_t> create(const TableRecord& record) = 0;
    virtual Lookup find(std::string_view code) const = 0;
    std::optional<Entry> load(std::string_view code) const {
        Lookup l = find(code);
        if (l.found != Found::Yes) return std::nullopt;
        return std::move(l.entry);
    }
    // Replaces the table if it is still at `revision`: the new revision, or none when it is not
    // (another writer came first, or the table is gone).
    virtual std::optional<uint64_t> replace(const TableRecord& record, uint64_t revision) = 0;
    // Removes the table if it is still at `revision`.
    virtual bool erase(std::string_view code, uint64_t revision) = 0;
    // Shared by several servers: a table may be held by another, and is taken over by its lease.
    virtual bool shared() const { return false; }
};

}  // namespace server

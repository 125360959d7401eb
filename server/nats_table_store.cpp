/*
 * Stores each table as one encoded entry of a JetStream key-value bucket and leaves it to the
 * cluster to settle races between servers. A caller reads a record with its revision, passes that
 * revision back to replace or erase, and gets a new one from a successful replace. The operations
 * check the link first, so that a server known to be cut off answers at once instead of waiting
 * for a timeout.
 */
#include "server/nats_table_store.h"

#include <nats/nats.h>

#include <stdexcept>

#include "server/record_codec.h"

namespace server {
namespace {

// The prefix sets the tables apart from other keys of the bucket: code ABCD is kept under t.ABCD.
// erase builds its subject from the same key, so the two have to agree.
std::string keyOf(std::string_view code) {
    return "t." + std::string(code);
}

}  // namespace

NatsTableStore::NatsTableStore(NatsLink& link, const std::string& bucket, int replicas)
    : link_(link), bucket_(bucket) {
    natsStatus s = js_KeyValue(&kv_, link_.jetStream(), bucket.c_str());
    if (s == NATS_NOT_FOUND) {
        kvConfig config;
        kvConfig_Init(&config);
        config.Bucket = bucket.c_str();
        // One value a key is enough, as nothing here reads an older one.
        config.History = 1;
        config.Replicas = replicas;
        config.StorageType = js_FileStorage;
        // Several servers may start at once: one creates it, the others find it made.
        s = js_CreateKeyValue(&kv_, link_.jetStream(), &config);
        if (s != NATS_OK) s = js_KeyValue(&kv_, link_.jetStream(), bucket.c_str());
    }
    if (s != NATS_OK) {
        // The library keeps no text for some failures (a bucket it did not find).
        const char* detail = nats_GetLastError(nullptr);
        throw std::runtime_error("no table bucket " + bucket + ": " + natsStatus_GetText(s) +
                                 (detail ? std::string(" ") + detail : ""));
    }
}

NatsTableStore::~NatsTableStore() {
    kvStore_Destroy(kv_);
}

std::optional<uint64_t> NatsTableStore::create(const TableRecord& record) {
    if (!link_.connected()) return std::nullopt;
    std::string bytes = encodeRecord(record);
    uint64_t revision = 0;
    // The empty result does not tell whether the code was taken or the cluster failed.
    if (kvStore_Create(&revision, kv_, keyOf(record.code).c_str(), bytes.data(), int(bytes.size())) !=
        NATS_OK)
        return std::nullopt;
    return revision;
}

TableStore::Lookup NatsTableStore::find(std::string_view code) const {
    if (!link_.connected()) return {Found::Unknown, {}};
    kvEntry* entry = nullptr;
    natsStatus s = kvStore_Get(&entry, kv_, keyOf(code).c_str());
    // The default result is the answer for a code without a table. Other failures give Unknown, so
    // that a caller does not take silence for absence.
    if (s == NATS_NOT_FOUND) return {};
    if (s != NATS_OK) return {Found::Unknown, {}};
    // The bytes belong to entry, so the record is decoded and the revision read before entry is
    // destroyed.
    auto record = decodeRecord(
        std::string_view(static_cast<const char*>(kvEntry_Value(entry)), size_t(kvEntry_ValueLen(entry))));
    uint64_t revision = kvEntry_Revision(entry);
    kvEntry_Destroy(entry);
    // An entry that is not a table of this code (another program's, or another format) is none.
    if (!record || record->code != code) return {};
    return {Found::Yes, {std::move(*record), revision}};
}

std::optional<uint64_t> NatsTableStore::replace(const TableRecord& record, uint64_t revision) {
    if (!link_.connected()) return std::nullopt;
    std::string bytes = encodeRecord(record);
    uint64_t next = 0;
    // Accepted only while revision is still the latest of the key: of two writers that both read
    // 7, one gets a new number and the other nothing.
    if (kvStore_Update(&next, kv_, keyOf(record.code).c_str(), bytes.data(), int(bytes.size()), revision) !=
        NATS_OK)
        return std::nullopt;
    return next;
}

bool NatsTableStore::erase(std::string_view code, uint64_t revision) {
    if (!link_.connected()) return false;
    // The bucket's own purge, made conditional on the revision.
    std::string subject = "$KV." + bucket_ + "." + keyOf(code);
    natsMsg* msg = nullptr;
    if (natsMsg_Create(&msg, subject.c_str(), nullptr, nullptr, 0) != NATS_OK) return false;
    // PURGE makes readers see the key as deleted, and the rollup header drops the earlier messages
    // of the subject, so that just this marker is left.
    natsMsgHeader_Set(msg, "KV-Operation", "PURGE");
    natsMsgHeader_Set(msg, "Nats-Rollup", "sub");
    jsPubOptions options;
    jsPubOptions_Init(&options);
    // A revision in a bucket is the stream sequence of the key's last message, so the purge is
    // refused once another write has come between.
    options.ExpectLastSubjectSeq = revision;
    jsPubAck* ack = nullptr;
    natsStatus s = js_PublishMsg(&ack, link_.jetStream(), msg, &options, nullptr);
    jsPubAck_Destroy(ack);
    natsMsg_Destroy(msg);
    return s == NATS_OK;
}

}  // namespace server

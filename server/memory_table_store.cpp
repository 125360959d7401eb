/*
 * Keeps table records in a map inside the process. One counter serves all codes: a successful
 * create or replace stamps the entry with its next value, and replace and erase act only when the
 * caller names the revision now stored.
 */
#include "server/memory_table_store.h"

namespace server {

std::optional<uint64_t> MemoryTableStore::create(const TableRecord& record) {
    auto [it, added] = tables_.try_emplace(record.code);
    if (!added) return std::nullopt;
    // The counter is not reset by erase, so a code created again gets a higher revision and a
    // writer still holding the old one fails.
    it->second = {record, ++lastRevision_};
    return lastRevision_;
}

TableStore::Lookup MemoryTableStore::find(std::string_view code) const {
    auto it = tables_.find(code);
    if (it == tables_.end()) return {};
    return {Found::Yes, it->second};
}

std::optional<uint64_t> MemoryTableStore::replace(const TableRecord& record, uint64_t revision) {
    auto it = tables_.find(record.code);
    if (it == tables_.end() || it->second.revision != revision) return std::nullopt;
    it->second = {record, ++lastRevision_};
    return lastRevision_;
}

bool MemoryTableStore::erase(std::string_view code, uint64_t revision) {
    auto it = tables_.find(code);
    if (it == tables_.end() || it->second.revision != revision) return false;
    tables_.erase(it);
    return true;
}

}  // namespace server

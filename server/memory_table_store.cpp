#include "server/memory_table_store.h"

namespace server {

std::optional<uint64_t> MemoryTableStore::create(const TableRecord& record) {
    auto [it, added] = tables_.try_emplace(record.code);
    if (!added) return std::nullopt;
    it->second.entry = {record, ++lastRevision_};
    return lastRevision_;
}

std::optional<TableStore::Entry> MemoryTableStore::load(std::string_view code) const {
    auto it = tables_.find(code);
    if (it == tables_.end()) return std::nullopt;
    return it->second.entry;
}

std::optional<uint64_t> MemoryTableStore::replace(const TableRecord& record, uint64_t revision) {
    auto it = tables_.find(record.code);
    if (it == tables_.end() || it->second.entry.revision != revision) return std::nullopt;
    it->second.entry = {record, ++lastRevision_};
    return lastRevision_;
}

bool MemoryTableStore::erase(std::string_view code, uint64_t revision) {
    auto it = tables_.find(code);
    if (it == tables_.end() || it->second.entry.revision != revision) return false;
    tables_.erase(it);
    return true;
}

bool MemoryTableStore::lease(std::string_view code, std::string_view owner, double until, double now) {
    auto it = tables_.find(code);
    if (it == tables_.end()) return false;
    Slot& slot = it->second;
    if (slot.leaseOwner != owner && slot.leaseUntil > now) return false;
    slot.leaseOwner = owner;
    slot.leaseUntil = until;
    return true;
}

}  // namespace server

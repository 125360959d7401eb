#pragma once
#include <map>

#include "server/table_store.h"

namespace server {

// The tables of one server process, in its memory.
class MemoryTableStore : public TableStore {
public:
    std::optional<uint64_t> create(const TableRecord& record) override;
    std::optional<Entry> load(std::string_view code) const override;
    std::optional<uint64_t> replace(const TableRecord& record, uint64_t revision) override;
    bool erase(std::string_view code, uint64_t revision) override;
    bool lease(std::string_view code, std::string_view owner, double until, double now) override;
    std::size_t size() const override { return tables_.size(); }

private:
    struct Slot {
        Entry entry;
        std::string leaseOwner;
        double leaseUntil = 0;
    };
    std::map<std::string, Slot, std::less<>> tables_;
    uint64_t lastRevision_ = 0;
};

}  // namespace server

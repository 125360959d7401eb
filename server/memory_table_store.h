#pragma once
#include <map>

#include "server/table_store.h"

namespace server {

// The tables of one server process, in its memory; `shared` when several services of the
// process use it as servers share a cluster's store.
class MemoryTableStore : public TableStore {
public:
    explicit MemoryTableStore(bool shared = false) : shared_(shared) {}
    std::optional<uint64_t> create(const TableRecord& record) override;
    Lookup find(std::string_view code) const override;
    bool shared() const override { return shared_; }
    std::optional<uint64_t> replace(const TableRecord& record, uint64_t revision) override;
    bool erase(std::string_view code, uint64_t revision) override;
    std::size_t size() const { return tables_.size(); }

private:
    std::map<std::string, Entry, std::less<>> tables_;
    uint64_t lastRevision_ = 0;
    bool shared_;
};

}  // namespace server

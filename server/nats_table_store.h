#pragma once
#include "server/nats_link.h"
#include "server/table_store.h"

struct __kvStore;

namespace server {

// The tables in a JetStream key-value bucket, one entry a table, replicated over the cluster's
// nodes; every write is a compare-and-set on the entry's revision. A write that cannot be
// confirmed (the cluster out of reach) counts as not done.
class NatsTableStore : public TableStore {
public:
    // Binds the bucket, creating it with `replicas` copies when it is missing. Throws
    // std::runtime_error when the cluster refuses.
    NatsTableStore(NatsLink& link, const std::string& bucket, int replicas);
    ~NatsTableStore() override;

    std::optional<uint64_t> create(const TableRecord& record) override;
    Lookup find(std::string_view code) const override;
    std::optional<uint64_t> replace(const TableRecord& record, uint64_t revision) override;
    bool erase(std::string_view code, uint64_t revision) override;
    bool shared() const override { return true; }

private:
    NatsLink& link_;
    std::string bucket_;
    __kvStore* kv_ = nullptr;
};

}  // namespace server

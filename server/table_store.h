#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/table_record.h"

namespace server {

// Where the tables live. Every write names the revision it replaces, so that two servers sharing
// a store can never both carry a table on; the right to run a table's timers is a lease, held by
// one server until its deadline on the shared clock.
class TableStore {
public:
    struct Entry {
        TableRecord record;
        uint64_t revision = 0;
    };

    virtual ~TableStore() = default;
    // Adds a table under its code: its first revision, or none when the code is taken.
    virtual std::optional<uint64_t> create(const TableRecord& record) = 0;
    virtual std::optional<Entry> load(std::string_view code) const = 0;
    // Replaces the table if it is still at `revision`: the new revision, or none when it is not
    // (another writer came first, or the table is gone).
    virtual std::optional<uint64_t> replace(const TableRecord& record, uint64_t revision) = 0;
    // Removes the table if it is still at `revision`.
    virtual bool erase(std::string_view code, uint64_t revision) = 0;
    // Takes or renews the lease of a table's timers for `owner` until `until`: false while another
    // owner holds an unexpired one.
    virtual bool lease(std::string_view code, std::string_view owner, double until, double now) = 0;
    virtual std::size_t size() const = 0;
};

}  // namespace server

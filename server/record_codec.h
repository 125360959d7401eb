#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "server/table_record.h"

namespace server {

// A table record as the bytes a shared store keeps: compact, and read back only when whole and
// within the game's bounds.
std::string encodeRecord(const TableRecord& record);
std::optional<TableRecord> decodeRecord(std::string_view bytes);

}  // namespace server

#ifndef BROVIN_TOOLS_PROTOC_GEN_ORM_COLUMN_NAME_H_
#define BROVIN_TOOLS_PROTOC_GEN_ORM_COLUMN_NAME_H_

// Names that the row types derive from the record schemas.

#include <string>
#include <string_view>

namespace brovin::ormgen {

// The row field name of a record field: the first letter upper case, and each
// underscore that precedes a lower-case letter dropped with that letter made
// upper case. "device_id" -> "DeviceId", "serverId" -> "ServerId",
// "HAICLevel" and "SegID" stay as they are.
std::string RowFieldName(std::string_view field_name);

// The database column name of a row field (the mapper's default naming).
// First the common initialisms (API, ASCII, ..., ID, ..., UUID, ...) are
// rewritten in title case ("ID" -> "Id"), scanning left to right and taking at
// each position the first initialism of the table that begins there; then the
// name is written in lower snake case. "DeviceId" -> "device_id",
// "HAICLevel" -> "haic_level", "SegID" -> "seg_id",
// "PBStreamAddr" -> "pb_stream_addr", "DisinfectantMgL" -> "disinfectant_mg_l".
std::string ColumnName(std::string_view row_field_name);

// The table name of a record message: the column naming of the message name,
// made plural by appending "s", except that names ending in "s" or in "data"
// stay as they are. "DiagEventInfo" -> "diag_event_infos",
// "MapData" -> "map_data", "EditLayouts" -> "edit_layouts".
std::string TableName(std::string_view message_name);

// A column name as a MySQL identifier: in backticks, a backtick inside
// doubled. Some columns bear SQL keywords ("order", "desc"), so statements
// name every column this way. "order" -> "`order`".
std::string QuotedIdentifier(std::string_view name);

}  // namespace brovin::ormgen

#endif  // BROVIN_TOOLS_PROTOC_GEN_ORM_COLUMN_NAME_H_

// The library database's fixed texts: its table definitions, the table and column names a
// statement may be assembled from, and its debug lines.
#pragma once

#include "nxlib/foundation/string.h"

// The statements that create the table (several may follow one another), or null when the
// name has no definition.
const char* apLSTableDefinition(const nxString& table);
// Whether single-row statements may name this table, and this column of it in an update.
bool apLSIsRowTable(const nxString& table);
bool apLSIsUpdatableColumn(const nxString& table, const nxString& column);

// Debug lines.
inline constexpr const char kLSUnableToInsertItemTypes[] = "Unable to insert Item Type rows";
inline constexpr const char kLSUnableToInsertCollections[] =
    "Unable to insert Collection Item rows";
inline constexpr const char kLSErrorLoadingItem[] = "Error loading library item from database";
inline constexpr const char kLSItemFileQuery[] = "apLSDatabase::DoesItemFileExist query=";
inline constexpr const char kLSItemFileID[] = "apLSDatabase::DoesItemFileExist id=";
inline constexpr const char kLSErrorTagMap[] = "Error setting up tag map for meatadata item";
inline constexpr const char kLSUnableToPrepareTags[] = "Unable to prepare tags retrieval statement";
inline constexpr const char kLSErrorReadingTags[] = "Error reading tags";
inline constexpr const char kLSUnexpectedTagColumns[] =
    "Unexpected number of columns in tags read result";

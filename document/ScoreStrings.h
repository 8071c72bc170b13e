#pragma once
// Ids of the score document's messages in the string table.
constexpr unsigned IDS_CONVERTING_V2 = 50453;
constexpr unsigned IDS_FILE_NOT_FOUND = 50491;
constexpr unsigned IDS_INVALID_FORMAT = 50492;
constexpr unsigned IDS_OVERWRITE_V2 = 50493;
constexpr unsigned IDS_BAK_EXTENSION = 50494;
constexpr unsigned IDS_OPENING_SCORE = 50612;
constexpr unsigned IDS_SAVING_SCORE = 50613;
constexpr unsigned IDS_BACKUP_FOLDER = 50614;
constexpr unsigned IDS_BACKUP_SAVED = 50615;

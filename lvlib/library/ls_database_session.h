// The connection one library-database operation runs on: the object's own when it is open,
// else a temporary one in the operation's mode, released when the operation ends.
#pragma once

#include "lvlib/library/ls_database.h"

class apLSDatabase::Session {
 public:
  Session(apLSDatabase& owner, apLSOpenMode mode);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session();

  // Null when no connection could be opened.
  apLSDatabase* Database();

 private:
  apLSDatabase& owner_;
  apLSDatabase temporary_;
};

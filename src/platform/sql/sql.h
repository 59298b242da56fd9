// The data access layer: a connection registered under an alias, statements with named parameters,
// and variant values. Every statement of the system goes through here (never through sqlite3 directly).
#pragma once

#include "platform/sql/database.h"
#include "platform/sql/query.h"
#include "platform/sql/value.h"

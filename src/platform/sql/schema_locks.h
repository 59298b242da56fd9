// The one order in which the system locks the host's tables and views on a PostgreSQL server.
//
// A report run takes its snapshot after it holds a share lock on every relation of the host's schemas,
// and a load that replaces those schemas (make-db --force) holds exclusive locks on the same relations
// until it commits. A run that waits for such a load then reads the new tables whole; one that locked
// first keeps the old ones until it ends, and the load waits for it. Both lock in this order (views,
// then tables, each by schema and name), so neither holds a lock the other waits for while it waits.
#pragma once

#include <string>
#include <vector>

typedef struct pg_conn PGconn; // as libpq-fe.h declares it

namespace est03::sql {

// The relations of `schemas` (any case) that the session may read, in the locking order, as a list for
// LOCK TABLE ("karvo.v_x, karvo.a, karvo_ven.linha"); empty when there are none. Read it outside the
// transaction that locks: inside a repeatable-read one, this read would take the snapshot.
std::string lockableRelations(PGconn* conn, const std::vector<std::string>& schemas);

} // namespace est03::sql

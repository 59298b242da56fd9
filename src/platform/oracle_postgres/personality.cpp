// What the database holds for the personality: the orafce extension and the compatibility schema.
#include "detail/session.h"

#include <libpq-fe.h>

namespace est03::oracle_postgres {

namespace {

// Every object is created so that running the script again changes nothing: functions with CREATE OR
// REPLACE, operators only when missing (an operator cannot be replaced, and views bind to it).
const char* const kCompatibilitySchema = R"SQL(
CREATE EXTENSION IF NOT EXISTS orafce;
CREATE SCHEMA IF NOT EXISTS est03_oracle;

-- SYSDATE: the client's clock when it pins one (tests), else the server's local time in whole seconds.
CREATE OR REPLACE FUNCTION est03_oracle.sysdate() RETURNS timestamp(0) LANGUAGE sql STABLE AS $$
  SELECT COALESCE(CAST(NULLIF(current_setting('est03.clock', true), '') AS timestamp(0)), LOCALTIMESTAMP(0))
$$;

-- USER: the application's user, which the host sets when it logs in (the server role is a technical one);
-- NULL until it does.
CREATE OR REPLACE FUNCTION est03_oracle.ora_user() RETURNS text LANGUAGE sql STABLE AS $$
  SELECT NULLIF(current_setting('est03.user', true), '')
$$;

-- Session state of the host routines (names without case): a setting of the session, so private to it
-- and undone with the transaction that set it. A dotted name is the setting itself (KARVO.EMPRESA is
-- karvo.empresa, as the host's routines read it); any other goes under est03. (NLS_DATE_FORMAT is
-- est03.nls_date_format, which the conversions below read).
CREATE OR REPLACE FUNCTION est03_oracle.session_key(p_name text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN strpos(p_name, '.') > 0 THEN lower(p_name) ELSE 'est03.' || lower(p_name) END
$$;
CREATE OR REPLACE FUNCTION est03_oracle.ora_session_set(p_name text, p_value text) RETURNS text
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  PERFORM set_config(est03_oracle.session_key(p_name), COALESCE(p_value, ''), false);
  RETURN NULL;
END
$$;
CREATE OR REPLACE FUNCTION est03_oracle.ora_session_get(p_name text) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT NULLIF(current_setting(est03_oracle.session_key(p_name), true), '')
$$;

-- The session's decimal and group characters (NLS_NUMERIC_CHARACTERS, '.,' unless set).
CREATE OR REPLACE FUNCTION est03_oracle.numeric_characters() RETURNS text LANGUAGE sql STABLE AS $$
  SELECT COALESCE(NULLIF(current_setting('est03.nls_numeric_characters', true), ''), '.,')
$$;

-- A number as Oracle writes it without a format: no trailing zeros, no zero before the point.
CREATE OR REPLACE FUNCTION est03_oracle.number_text(p numeric) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT translate(regexp_replace(CAST(trim_scale(p) AS text), '^(-?)0\.', '\1.'), '.',
                   substr(est03_oracle.numeric_characters(), 1, 1))
$$;

CREATE OR REPLACE FUNCTION est03_oracle.ora_session_set(p_name text, p_value numeric) RETURNS text
LANGUAGE sql VOLATILE AS $$
  SELECT est03_oracle.ora_session_set(p_name, CAST(trim_scale(p_value) AS text))
$$;
CREATE OR REPLACE FUNCTION est03_oracle.ora_session_set(p_name text, p_value double precision) RETURNS text
LANGUAGE sql VOLATILE AS $$
  SELECT est03_oracle.ora_session_set(p_name, CAST(trim_scale(CAST(p_value AS numeric)) AS text))
$$;

-- Numbers as text and back with the session's numeric characters: D and G of a format (the server's
-- numeric locale is C in every session, so it writes '.' and ','), and a number without a format.
CREATE OR REPLACE FUNCTION est03_oracle.to_number(t text) RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT CAST(NULLIF(btrim(translate(t, substr(est03_oracle.numeric_characters(), 1, 1), '.')), '') AS numeric)
$$;
CREATE OR REPLACE FUNCTION est03_oracle.to_number(t text, f text) RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT pg_catalog.to_number(CASE WHEN f ~* '[DG]' THEN translate(t, est03_oracle.numeric_characters(), '.,')
                                   ELSE t END, f)
$$;

-- TO_DATE without a format reads the session's NLS_DATE_FORMAT.
CREATE OR REPLACE FUNCTION est03_oracle.to_date(t text) RETURNS timestamp LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN current_setting('est03.nls_date_format', true) > ''
              THEN oracle.to_date(t, current_setting('est03.nls_date_format', true))
              ELSE oracle.to_date(t) END
$$;

-- The catalogue of session-private tables: every session that installs the personality gets its own
-- temporary copy of each (columns already in the server's types).
CREATE TABLE IF NOT EXISTS est03_oracle.private_table (
  schema_name  text NOT NULL,
  table_name   text NOT NULL,
  columns_ddl  text NOT NULL,
  PRIMARY KEY (schema_name, table_name)
);

-- || ignores NULL operands, an empty result is NULL, and numbers are written as Oracle writes them.
-- (STABLE like concat() itself, so that the planner writes the body into the calling query.)
CREATE OR REPLACE FUNCTION est03_oracle.concat_text(a text, b text) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT NULLIF(concat(a, b), '')
$$;
DO $$
DECLARE
  n text;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_operator o JOIN pg_namespace s ON s.oid = o.oprnamespace
                  WHERE s.nspname = 'est03_oracle' AND o.oprname = '||' AND o.oprleft = 'text'::regtype
                    AND o.oprright = 'text'::regtype) THEN
    CREATE OPERATOR est03_oracle.|| (LEFTARG = text, RIGHTARG = text, FUNCTION = est03_oracle.concat_text);
  END IF;
  FOREACH n IN ARRAY ARRAY['smallint', 'integer', 'bigint', 'numeric', 'real', 'double precision'] LOOP
    EXECUTE format('CREATE OR REPLACE FUNCTION est03_oracle.concat_text(a text, b %s) RETURNS text '
                   'LANGUAGE sql STABLE AS '
                   '''SELECT NULLIF(concat(a, est03_oracle.number_text(CAST(b AS numeric))), '''''''')''', n);
    EXECUTE format('CREATE OR REPLACE FUNCTION est03_oracle.concat_text(a %s, b text) RETURNS text '
                   'LANGUAGE sql STABLE AS '
                   '''SELECT NULLIF(concat(est03_oracle.number_text(CAST(a AS numeric)), b), '''''''')''', n);
    -- TO_CHAR of a number without a format writes it as || does.
    EXECUTE format('CREATE OR REPLACE FUNCTION est03_oracle.to_char(a %s) RETURNS text '
                   'LANGUAGE sql STABLE AS ''SELECT est03_oracle.number_text(CAST(a AS numeric))''', n);
    EXECUTE format('CREATE OR REPLACE FUNCTION est03_oracle.to_char(a %s, f text) RETURNS text '
                   'LANGUAGE sql STABLE AS ''SELECT CASE WHEN f ~* ''''[DG]'''' '
                   'THEN translate(pg_catalog.to_char(a, f), ''''.,'''', est03_oracle.numeric_characters()) '
                   'ELSE pg_catalog.to_char(a, f) END''', n);
    IF NOT EXISTS (SELECT 1 FROM pg_operator o JOIN pg_namespace s ON s.oid = o.oprnamespace
                    WHERE s.nspname = 'est03_oracle' AND o.oprname = '||' AND o.oprright = to_regtype(n)) THEN
      EXECUTE format('CREATE OPERATOR est03_oracle.|| (LEFTARG = text, RIGHTARG = %s, '
                     'FUNCTION = est03_oracle.concat_text)', n);
      EXECUTE format('CREATE OPERATOR est03_oracle.|| (LEFTARG = %s, RIGHTARG = text, '
                     'FUNCTION = est03_oracle.concat_text)', n);
    END IF;
  END LOOP;
END
$$;
CREATE OR REPLACE FUNCTION est03_oracle.to_char(a text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT a
$$;

-- REPLACE without a replacement, or with NULL, removes; a NULL search string leaves the text alone.
CREATE OR REPLACE FUNCTION est03_oracle.replace(a text, b text, c text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT pg_catalog.replace(a, COALESCE(b, ''), COALESCE(c, ''))
$$;
CREATE OR REPLACE FUNCTION est03_oracle.replace(a text, b text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT pg_catalog.replace(a, COALESCE(b, ''), '')
$$;

-- TRUNC of a value without a type: a NULL in place of a date the caller left unbound reaches the server
-- as an untyped NULL, which fits every TRUNC (dates, numbers) alike; the client's binds are dates there,
-- so a text (or NULL) is read as a date, and the day it starts comes back.
CREATE OR REPLACE FUNCTION est03_oracle.trunc(a text) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS $$
  SELECT CAST(date_trunc('day', CAST(a AS timestamp)) AS timestamp(0))
$$;

-- Oracle divides exactly: 7/2 is 3.5 where integer division gives 3.
DO $$
DECLARE
  l text;
  r text;
BEGIN
  FOREACH l IN ARRAY ARRAY['smallint', 'integer', 'bigint'] LOOP
    FOREACH r IN ARRAY ARRAY['smallint', 'integer', 'bigint'] LOOP
      EXECUTE format('CREATE OR REPLACE FUNCTION est03_oracle.divide(a %s, b %s) RETURNS numeric '
                     'LANGUAGE sql IMMUTABLE AS ''SELECT CAST(a AS numeric) / b''', l, r);
      IF NOT EXISTS (SELECT 1 FROM pg_operator o JOIN pg_namespace s ON s.oid = o.oprnamespace
                      WHERE s.nspname = 'est03_oracle' AND o.oprname = '/'
                        AND o.oprleft = to_regtype(l) AND o.oprright = to_regtype(r)) THEN
        EXECUTE format('CREATE OPERATOR est03_oracle./ (LEFTARG = %s, RIGHTARG = %s, '
                       'FUNCTION = est03_oracle.divide)', l, r);
      END IF;
    END LOOP;
  END LOOP;
END
$$;

-- Day arithmetic: a date plus or minus a number of days (whole seconds, as a DATE keeps), the days
-- between two dates as a number.
CREATE OR REPLACE FUNCTION est03_oracle.days_between(a timestamp, b timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
  SELECT extract(epoch FROM a OPERATOR(pg_catalog.-) b) / 86400
$$;
DO $$
DECLARE
  n text;
  fresh boolean := NOT EXISTS (SELECT 1 FROM pg_operator o JOIN pg_namespace s ON s.oid = o.oprnamespace
                                WHERE s.nspname = 'est03_oracle' AND o.oprname = '-'
                                  AND o.oprleft = 'timestamp'::regtype);
BEGIN
  IF fresh THEN
    CREATE OPERATOR est03_oracle.- (LEFTARG = timestamp, RIGHTARG = timestamp,
                                    FUNCTION = est03_oracle.days_between);
  END IF;
  FOREACH n IN ARRAY ARRAY['integer', 'bigint', 'numeric', 'double precision'] LOOP
    EXECUTE format('CREATE OR REPLACE FUNCTION est03_oracle.add_days(d timestamp, n %s) RETURNS timestamp '
                   'LANGUAGE sql IMMUTABLE AS ''SELECT CAST(d OPERATOR(pg_catalog.+) '
                   'make_interval(secs => CAST(n AS double precision) * 86400) AS timestamp(0))''', n);
    EXECUTE format('CREATE OR REPLACE FUNCTION est03_oracle.add_days(n %s, d timestamp) RETURNS timestamp '
                   'LANGUAGE sql IMMUTABLE AS ''SELECT est03_oracle.add_days(d, n)''', n);
    EXECUTE format('CREATE OR REPLACE FUNCTION est03_oracle.subtract_days(d timestamp, n %s) '
                   'RETURNS timestamp LANGUAGE sql IMMUTABLE AS ''SELECT est03_oracle.add_days(d, -n)''', n);
    IF fresh THEN
      EXECUTE format('CREATE OPERATOR est03_oracle.+ (LEFTARG = timestamp, RIGHTARG = %s, '
                     'FUNCTION = est03_oracle.add_days)', n);
      EXECUTE format('CREATE OPERATOR est03_oracle.+ (LEFTARG = %s, RIGHTARG = timestamp, '
                     'FUNCTION = est03_oracle.add_days)', n);
      EXECUTE format('CREATE OPERATOR est03_oracle.- (LEFTARG = timestamp, RIGHTARG = %s, '
                     'FUNCTION = est03_oracle.subtract_days)', n);
    END IF;
  END LOOP;
END
$$;
)SQL";

} // namespace

// Loads kCompatibilitySchema under a transaction-scoped advisory lock keyed by hashtext of a fixed
// name, which gives the same key in every session, so concurrent callers run one after another.
// Any transaction status other than idle (in a transaction, or in a failed one) counts as the
// caller's: then no BEGIN is sent, and pg_advisory_xact_lock keeps the lock until the caller ends
// that transaction, so a second createPersonality waits for the caller's commit or rollback, not
// for this function to return. In its own mode BEGIN and the lock go out in one PQexec, so the
// lock is taken inside the new transaction.
void createPersonality(PGconn* conn) {
    // Inside the caller's transaction it is part of it (CREATE EXTENSION included): a load that fails
    // or is interrupted takes it back with everything else.
    const bool own = PQtransactionStatus(conn) == PQTRANS_IDLE;
    // Two sessions creating the schema at once would collide on the catalogue; one at a time.
    exec(conn, own ? "BEGIN; SELECT pg_advisory_xact_lock(hashtext('est03_oracle'))"
                   : "SELECT pg_advisory_xact_lock(hashtext('est03_oracle'))");
    // Whatever the script or COMMIT throws lands in the handler below. What the script installs,
    // traced: number_text(0.50) trims to 0.5, drops the leading zero to .5, and with
    // NLS_NUMERIC_CHARACTERS ',.' writes ,5; 'A' || NULL is 'A' and '' || NULL is NULL;
    // ORA_SESSION_SET('KARVO.EMPRESA', 3.50) stores 3.5 in the setting karvo.empresa; days_between
    // of noon on one day and midnight two days later is 129600 seconds / 86400 = 1.5; a timestamp
    // + 0.5 adds 43200 seconds, kept in whole seconds.
    try {
        // PQexec sends the whole script as one string; the server runs its statements in order and
        // stops at the first error, whose message exec throws, so the statements before it last
        // only until the transaction is rolled back. orafce is created ahead of the schema whose
        // to_date wrapper calls its oracle.to_date. The operator guards differ: for || each
        // right-hand number type is checked and then both directions are made, for / each of the
        // nine pairs of integer types is checked, and for day arithmetic one flag, read before
        // that block creates anything, decides on all of its operators at once.
        exec(conn, kCompatibilitySchema);
        // Committing releases the advisory lock, so a waiting createPersonality then runs its
        // script against the objects this one made and, through IF NOT EXISTS, CREATE OR REPLACE
        // and the operator guards, changes nothing.
        if (own)
            exec(conn, "COMMIT");
    } catch (...) {
        // Only a transaction of its own is rolled back here: in the caller's mode the failed
        // statement leaves the caller's transaction aborted, and the caller decides how to end it,
        // which also releases the advisory lock. A ROLLBACK that fails in turn (on a connection
        // already lost, say) reports nothing, so the exception rethrown below is still the one the
        // script or COMMIT raised.
        if (own)
            execQuietly(conn, "ROLLBACK");
        // The bare throw passes on the same exception object; from exec it is an EngineError
        // carrying the server's message, so the caller learns why the load failed.
        throw;
    }
}

} // namespace est03::oracle_postgres

// SPDX-License-Identifier: GPL-3.0-or-later
#include "district/server_schema.h"

#include <algorithm>
#include <ctime>

#include "school/class_list.h"

namespace kotopen::district {
namespace {

// Step i takes the database from version i to version i + 1. Steps are only ever added.
constexpr const char* kSteps[] = {
    // 0 -> 1: schools and their roles, pupils, lessons with their key counts; the roles'
    // rights and the policies that bound them.
    R"sql(
DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'kotopen_upload') THEN CREATE ROLE kotopen_upload NOLOGIN; END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'kotopen_teacher') THEN CREATE ROLE kotopen_teacher NOLOGIN; END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'kotopen_board') THEN CREATE ROLE kotopen_board NOLOGIN; END IF;
END $$;
CREATE SCHEMA kotopen;
REVOKE ALL ON SCHEMA kotopen FROM PUBLIC;
GRANT USAGE ON SCHEMA kotopen TO kotopen_upload, kotopen_teacher, kotopen_board;

CREATE TABLE kotopen.schema_version(version integer NOT NULL);
INSERT INTO kotopen.schema_version VALUES (0);

-- One row a school: its code, its name, and the two login roles it uses.
CREATE TABLE kotopen.schools(
  school text PRIMARY KEY CHECK (school ~ '^[A-Za-z0-9_-]{1,32}$'),
  name text NOT NULL DEFAULT '',
  upload_role name NOT NULL UNIQUE,
  teacher_role name NOT NULL UNIQUE,
  CHECK (upload_role <> teacher_role));

-- The school of the role that logged in (never of what it sends), NULL for any other.
-- The session's user, since a function that runs as the owner sees itself as current_user.
-- Parallel safe, so that a school's large questions can run on several workers.
CREATE FUNCTION kotopen.my_school() RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE SECURITY DEFINER SET search_path = pg_catalog, pg_temp
  AS $f$ SELECT school FROM kotopen.schools WHERE upload_role = session_user OR teacher_role = session_user $f$;

-- A pupil as a school's history names them: the login, and on a shared login the
-- class-list entry chosen in a school year (year 0 and grade 0 for none). The name is
-- kept for the teachers, not compared. pupil_id is all the board sees of them.
CREATE TABLE kotopen.pupils(
  pupil_id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  school text NOT NULL DEFAULT kotopen.my_school() REFERENCES kotopen.schools ON UPDATE CASCADE,
  login text NOT NULL,
  full_name text NOT NULL DEFAULT '',
  year smallint NOT NULL DEFAULT 0,
  grade smallint NOT NULL DEFAULT 0,
  class text NOT NULL DEFAULT '',
  number smallint NOT NULL DEFAULT 0,
  pupil_name text NOT NULL DEFAULT '',
  UNIQUE (school, pupil_id),
  UNIQUE (school, login, year, grade, class, number));

-- One row a lesson, partitioned by the school year it ended in. Its key on the server
-- is (school, the history file's random id, its row there), with the partition key.
CREATE TABLE kotopen.lessons(
  school text NOT NULL DEFAULT kotopen.my_school(),
  file_id uuid NOT NULL,
  row_id bigint NOT NULL,
  ended_utc bigint NOT NULL,
  utc_offset_min integer NOT NULL,
  local_day integer GENERATED ALWAYS AS ((ended_utc + 60 * utc_offset_min) / 86400) STORED,
  pupil_id bigint NOT NULL,
  pupil_grade smallint NOT NULL DEFAULT 0,
  pupil_class text NOT NULL DEFAULT '',
  host text NOT NULL,
  difficulty smallint NOT NULL, mode smallint NOT NULL, problem_set smallint NOT NULL, lesson smallint NOT NULL,
  result integer NOT NULL, unit text NOT NULL,
  answered integer NOT NULL, right_count integer NOT NULL, refused integer NOT NULL,
  place smallint NOT NULL DEFAULT 0,
  name text NOT NULL DEFAULT '',
  right_chars integer,
  -- Practice 1's counts: each key (its character's code) with its expected and missed
  -- counts, and each key typed instead; NULL for a lesson without them.
  key_codes smallint[], key_expected integer[], key_missed integer[],
  miss_keys smallint[], miss_typed smallint[], miss_counts integer[],
  UNIQUE (school, file_id, row_id, ended_utc),
  FOREIGN KEY (school, pupil_id) REFERENCES kotopen.pupils(school, pupil_id) ON DELETE CASCADE
) PARTITION BY RANGE (ended_utc);
CREATE TABLE kotopen.lessons_default PARTITION OF kotopen.lessons DEFAULT;
-- The views' questions: by school and time, class, pupil, lesson; the board's newest
-- lessons over every school by time alone.
CREATE INDEX lessons_by_time ON kotopen.lessons(school, ended_utc);
CREATE INDEX lessons_by_end ON kotopen.lessons(ended_utc);
-- Practice 1's lessons, the only ones with key counts, for the weak keys.
CREATE INDEX lessons_with_keys ON kotopen.lessons(school, ended_utc) WHERE key_codes IS NOT NULL;
CREATE INDEX lessons_by_class ON kotopen.lessons(school, pupil_grade, pupil_class, ended_utc);
CREATE INDEX lessons_by_pupil ON kotopen.lessons(school, pupil_id, ended_utc);
CREATE INDEX lessons_by_lesson ON kotopen.lessons(school, lesson, ended_utc);

-- A pupil's id for this school, made at the first lesson. For the upload role, which
-- may not read the pupils.
CREATE FUNCTION kotopen.pupil_id(p_login text, p_full_name text, p_year smallint, p_grade smallint, p_class text,
                                 p_number smallint, p_name text) RETURNS bigint
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE s text := kotopen.my_school(); id bigint;
BEGIN
  IF s IS NULL THEN RAISE EXCEPTION 'role % uploads for no school', session_user USING ERRCODE = '42501'; END IF;
  INSERT INTO kotopen.pupils(school, login, full_name, year, grade, class, number, pupil_name)
    VALUES (s, p_login, p_full_name, p_year, p_grade, p_class, p_number, p_name)
    ON CONFLICT (school, login, year, grade, class, number) DO NOTHING;
  SELECT pupil_id INTO id FROM kotopen.pupils
    WHERE school = s AND login = p_login AND year = p_year AND grade = p_grade AND class = p_class
      AND number = p_number;
  RETURN id;
END $f$;

-- Forgets a pupil deleted in the school folder: their entry of that year in this school
-- (on any login when p_login is NULL), and with it their lessons. The entries forgotten.
CREATE FUNCTION kotopen.forget_pupil(p_login text, p_year smallint, p_grade smallint, p_class text, p_number smallint)
  RETURNS integer
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE s text := kotopen.my_school(); n integer;
BEGIN
  IF s IS NULL THEN RAISE EXCEPTION 'role % uploads for no school', session_user USING ERRCODE = '42501'; END IF;
  DELETE FROM kotopen.pupils
    WHERE school = s AND (p_login IS NULL OR login = p_login) AND year = p_year AND grade = p_grade
      AND class = p_class AND number = p_number;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END $f$;

REVOKE ALL ON FUNCTION kotopen.my_school() FROM PUBLIC;
REVOKE ALL ON FUNCTION kotopen.pupil_id(text, text, smallint, smallint, text, smallint, text) FROM PUBLIC;
REVOKE ALL ON FUNCTION kotopen.forget_pupil(text, smallint, smallint, text, smallint) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION kotopen.my_school() TO kotopen_upload, kotopen_teacher, kotopen_board;
GRANT EXECUTE ON FUNCTION kotopen.pupil_id(text, text, smallint, smallint, text, smallint, text) TO kotopen_upload;
GRANT EXECUTE ON FUNCTION kotopen.forget_pupil(text, smallint, smallint, text, smallint) TO kotopen_upload;

GRANT SELECT ON kotopen.schema_version TO kotopen_upload, kotopen_teacher, kotopen_board;
GRANT SELECT (school, name) ON kotopen.schools TO kotopen_upload, kotopen_teacher, kotopen_board;
-- The upload role: the keys of what is there, and new rows without a school of their own.
GRANT SELECT (file_id, row_id) ON kotopen.lessons TO kotopen_upload;
GRANT INSERT (file_id, row_id, ended_utc, utc_offset_min, pupil_id, pupil_grade, pupil_class, host, difficulty, mode,
              problem_set, lesson, result, unit, answered, right_count, refused, place, name, right_chars, key_codes,
              key_expected, key_missed, miss_keys, miss_typed, miss_counts) ON kotopen.lessons TO kotopen_upload;
GRANT SELECT ON kotopen.lessons, kotopen.pupils TO kotopen_teacher;
-- The board: no name, login, machine or file; the pupil as a number.
GRANT SELECT (school, ended_utc, utc_offset_min, local_day, pupil_id, pupil_grade, pupil_class, difficulty, mode,
              problem_set, lesson, result, unit, answered, right_count, refused, place, right_chars, key_codes,
              key_expected, key_missed, miss_keys, miss_typed, miss_counts) ON kotopen.lessons TO kotopen_board;

-- Row-level security on every table, binding the owner as well: the owner reads and
-- writes pupils only of the school whose role called its functions.
ALTER TABLE kotopen.schema_version ENABLE ROW LEVEL SECURITY;
ALTER TABLE kotopen.schema_version FORCE ROW LEVEL SECURITY;
CREATE POLICY version_read ON kotopen.schema_version FOR SELECT USING (true);
CREATE POLICY version_owner ON kotopen.schema_version FOR ALL TO CURRENT_USER USING (true) WITH CHECK (true);

ALTER TABLE kotopen.schools ENABLE ROW LEVEL SECURITY;
ALTER TABLE kotopen.schools FORCE ROW LEVEL SECURITY;
CREATE POLICY schools_owner ON kotopen.schools FOR ALL TO CURRENT_USER USING (true) WITH CHECK (true);
CREATE POLICY schools_own ON kotopen.schools FOR SELECT TO kotopen_upload, kotopen_teacher
  USING (school = kotopen.my_school());
CREATE POLICY schools_board ON kotopen.schools FOR SELECT TO kotopen_board USING (true);

ALTER TABLE kotopen.pupils ENABLE ROW LEVEL SECURITY;
ALTER TABLE kotopen.pupils FORCE ROW LEVEL SECURITY;
CREATE POLICY pupils_teacher ON kotopen.pupils FOR SELECT TO kotopen_teacher USING (school = kotopen.my_school());
CREATE POLICY pupils_owner ON kotopen.pupils FOR ALL TO CURRENT_USER
  USING (school = kotopen.my_school()) WITH CHECK (school = kotopen.my_school());

ALTER TABLE kotopen.lessons ENABLE ROW LEVEL SECURITY;
ALTER TABLE kotopen.lessons FORCE ROW LEVEL SECURITY;
CREATE POLICY lessons_own ON kotopen.lessons FOR SELECT TO kotopen_upload, kotopen_teacher
  USING (school = kotopen.my_school());
CREATE POLICY lessons_insert_own ON kotopen.lessons FOR INSERT TO kotopen_upload
  WITH CHECK (school = kotopen.my_school());
CREATE POLICY lessons_board ON kotopen.lessons FOR SELECT TO kotopen_board USING (true);
ALTER TABLE kotopen.lessons_default ENABLE ROW LEVEL SECURITY;
ALTER TABLE kotopen.lessons_default FORCE ROW LEVEL SECURITY;
)sql",
    // 1 -> 2: each pupil's totals by school year and lesson, and over every year (year 0),
    // kept by the server itself as lessons come in (in the statement that inserts them, so
    // a batch and its totals are one transaction): the goals' and the board's questions
    // over a whole district read these instead of every lesson. A school whose lessons
    // came before this step is pending until its next upload totals them.
    R"sql(
CREATE TABLE kotopen.pupil_totals(
  school text NOT NULL,
  pupil_id bigint NOT NULL,
  year smallint NOT NULL,  -- the school year, or 0 for all of them together
  lesson smallint NOT NULL,
  lessons bigint NOT NULL,
  result_sum bigint NOT NULL,
  result_squares float8 NOT NULL,
  result_min integer NOT NULL,
  result_max integer NOT NULL,
  first_ended bigint NOT NULL,
  last_ended bigint NOT NULL,
  last_day integer NOT NULL,
  unit text NOT NULL,
  PRIMARY KEY (school, pupil_id, year, lesson),
  FOREIGN KEY (school, pupil_id) REFERENCES kotopen.pupils(school, pupil_id) ON DELETE CASCADE);
CREATE INDEX pupil_totals_by_year ON kotopen.pupil_totals(year, lesson);
CREATE INDEX pupil_totals_by_school ON kotopen.pupil_totals(school, year, lesson);

-- The schools whose totals are not yet made from their lessons.
CREATE TABLE kotopen.totals_pending(school text PRIMARY KEY REFERENCES kotopen.schools ON UPDATE CASCADE ON DELETE CASCADE);
INSERT INTO kotopen.totals_pending SELECT school FROM kotopen.schools;

-- The owner, inside its functions, reads the lessons of the school whose role called them.
CREATE POLICY lessons_owner ON kotopen.lessons FOR SELECT TO CURRENT_USER USING (school = kotopen.my_school());

-- A lesson's school year, as the totals and the pupils keep it.
CREATE FUNCTION kotopen.school_year(p_local_day integer) RETURNS smallint
  LANGUAGE sql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog, pg_temp
  AS $f$ SELECT (EXTRACT(YEAR FROM (DATE '1970-01-01' + p_local_day) - INTERVAL '3 months'))::smallint $f$;

-- The lessons inserted by one statement, added to their pupils' totals. Held shared, so
-- that batches of one school go on side by side while a making of the totals waits.
CREATE FUNCTION kotopen.add_to_totals() RETURNS trigger
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_advisory_xact_lock_shared(726845536, hashtext(kotopen.my_school()));
  INSERT INTO kotopen.pupil_totals AS t
    SELECT n.school, n.pupil_id, y.year, n.lesson, count(*), sum(n.result), sum(n.result::float8 * n.result),
           min(n.result), max(n.result), min(n.ended_utc), max(n.ended_utc), max(n.local_day), max(n.unit)
      FROM new_lessons n, LATERAL (VALUES (kotopen.school_year(n.local_day)), (0::smallint)) AS y(year)
     GROUP BY 1, 2, 3, 4
    ON CONFLICT (school, pupil_id, year, lesson) DO UPDATE SET
      lessons = t.lessons + excluded.lessons, result_sum = t.result_sum + excluded.result_sum,
      result_squares = t.result_squares + excluded.result_squares,
      result_min = least(t.result_min, excluded.result_min), result_max = greatest(t.result_max, excluded.result_max),
      first_ended = least(t.first_ended, excluded.first_ended), last_ended = greatest(t.last_ended, excluded.last_ended),
      last_day = greatest(t.last_day, excluded.last_day), unit = greatest(t.unit, excluded.unit);
  RETURN NULL;
END $f$;
CREATE TRIGGER lessons_totals AFTER INSERT ON kotopen.lessons REFERENCING NEW TABLE AS new_lessons
  FOR EACH STATEMENT EXECUTE FUNCTION kotopen.add_to_totals();

-- Makes this school's totals afresh from its lessons, if they are pending; true when it
-- made them.
CREATE FUNCTION kotopen.make_totals() RETURNS boolean
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE s text := kotopen.my_school();
BEGIN
  IF s IS NULL THEN RAISE EXCEPTION 'role % uploads for no school', session_user USING ERRCODE = '42501'; END IF;
  PERFORM pg_advisory_xact_lock(726845536, hashtext(s));
  IF NOT EXISTS (SELECT 1 FROM kotopen.totals_pending WHERE school = s) THEN RETURN false; END IF;
  DELETE FROM kotopen.pupil_totals WHERE school = s;
  INSERT INTO kotopen.pupil_totals
    SELECT l.school, l.pupil_id, y.year, l.lesson, count(*), sum(l.result), sum(l.result::float8 * l.result),
           min(l.result), max(l.result), min(l.ended_utc), max(l.ended_utc), max(l.local_day), max(l.unit)
      FROM kotopen.lessons l, LATERAL (VALUES (kotopen.school_year(l.local_day)), (0::smallint)) AS y(year)
     WHERE l.school = s GROUP BY 1, 2, 3, 4;
  DELETE FROM kotopen.totals_pending WHERE school = s;
  RETURN true;
END $f$;

-- The best-five lessons of a file that were sent before their name was typed.
CREATE FUNCTION kotopen.unnamed_lessons(p_file uuid) RETURNS SETOF bigint
  LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
  SELECT l.row_id FROM kotopen.lessons l
   WHERE l.school = kotopen.my_school() AND l.file_id = p_file AND l.place > 0 AND l.name = '' $f$;
-- Gives such a lesson the name typed since; never changes a name the server has.
CREATE FUNCTION kotopen.name_lesson(p_file uuid, p_row bigint, p_name text) RETURNS integer
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE n integer;
BEGIN
  UPDATE kotopen.lessons SET name = p_name
   WHERE school = kotopen.my_school() AND file_id = p_file AND row_id = p_row AND place > 0 AND name = '';
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END $f$;
CREATE POLICY lessons_owner_name ON kotopen.lessons FOR UPDATE TO CURRENT_USER
  USING (school = kotopen.my_school()) WITH CHECK (school = kotopen.my_school());

-- Forgets the pupils with a login of their own whose history files are all gone from
-- the school folder (a pupil who left has their files deleted): none of their lessons is
-- of a file the folder still has (p_files), and no file is named for their login
-- (p_logins). The entries forgotten.
CREATE FUNCTION kotopen.forget_gone(p_files uuid[], p_logins text[]) RETURNS integer
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE s text := kotopen.my_school(); n integer;
BEGIN
  IF s IS NULL THEN RAISE EXCEPTION 'role % uploads for no school', session_user USING ERRCODE = '42501'; END IF;
  DELETE FROM kotopen.pupils p
   WHERE p.school = s AND p.year = 0 AND p.login <> '' AND NOT (p.login = ANY(p_logins))
     AND NOT EXISTS (SELECT 1 FROM kotopen.lessons l
                      WHERE l.school = s AND l.pupil_id = p.pupil_id AND l.file_id = ANY(p_files));
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END $f$;

REVOKE ALL ON FUNCTION kotopen.add_to_totals() FROM PUBLIC;
REVOKE ALL ON FUNCTION kotopen.make_totals() FROM PUBLIC;
REVOKE ALL ON FUNCTION kotopen.unnamed_lessons(uuid) FROM PUBLIC;
REVOKE ALL ON FUNCTION kotopen.name_lesson(uuid, bigint, text) FROM PUBLIC;
REVOKE ALL ON FUNCTION kotopen.forget_gone(uuid[], text[]) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION kotopen.make_totals(), kotopen.unnamed_lessons(uuid),
  kotopen.name_lesson(uuid, bigint, text), kotopen.forget_gone(uuid[], text[]) TO kotopen_upload;
GRANT EXECUTE ON FUNCTION kotopen.school_year(integer) TO kotopen_teacher, kotopen_board;

-- As the lessons: a school's teacher its own, the board every school's (a pupil is a
-- number there already); the upload role none (the server keeps them).
GRANT SELECT ON kotopen.pupil_totals, kotopen.totals_pending TO kotopen_teacher, kotopen_board;
ALTER TABLE kotopen.pupil_totals ENABLE ROW LEVEL SECURITY;
ALTER TABLE kotopen.pupil_totals FORCE ROW LEVEL SECURITY;
CREATE POLICY pupil_totals_teacher ON kotopen.pupil_totals FOR SELECT TO kotopen_teacher
  USING (school = kotopen.my_school());
CREATE POLICY pupil_totals_board ON kotopen.pupil_totals FOR SELECT TO kotopen_board USING (true);
CREATE POLICY pupil_totals_owner ON kotopen.pupil_totals FOR ALL TO CURRENT_USER
  USING (school = kotopen.my_school()) WITH CHECK (school = kotopen.my_school());
ALTER TABLE kotopen.totals_pending ENABLE ROW LEVEL SECURITY;
ALTER TABLE kotopen.totals_pending FORCE ROW LEVEL SECURITY;
CREATE POLICY totals_pending_teacher ON kotopen.totals_pending FOR SELECT TO kotopen_teacher
  USING (school = kotopen.my_school());
CREATE POLICY totals_pending_board ON kotopen.totals_pending FOR SELECT TO kotopen_board USING (true);
CREATE POLICY totals_pending_owner ON kotopen.totals_pending FOR ALL TO CURRENT_USER USING (true) WITH CHECK (true);
)sql",
    // 2 -> 3: the role's school asked once a statement rather than once a row (a
    // sub-select is asked once: the policies' own cost was most of an upload's with the
    // totals, and of a school's large questions); the school year function written into
    // the statements that call it; no second index on the totals by school; and the totals
    // over every school year together (year 0) on a server whose first form of the step
    // before did not keep them. Every school is pending again, so that its next upload
    // makes its totals whole.
    R"sql(
ALTER POLICY schools_own ON kotopen.schools USING (school = (SELECT kotopen.my_school()));
ALTER POLICY pupils_teacher ON kotopen.pupils USING (school = (SELECT kotopen.my_school()));
ALTER POLICY pupils_owner ON kotopen.pupils USING (school = (SELECT kotopen.my_school()))
  WITH CHECK (school = (SELECT kotopen.my_school()));
ALTER POLICY lessons_own ON kotopen.lessons USING (school = (SELECT kotopen.my_school()));
ALTER POLICY lessons_insert_own ON kotopen.lessons WITH CHECK (school = (SELECT kotopen.my_school()));
ALTER POLICY lessons_owner ON kotopen.lessons USING (school = (SELECT kotopen.my_school()));
ALTER POLICY lessons_owner_name ON kotopen.lessons USING (school = (SELECT kotopen.my_school()))
  WITH CHECK (school = (SELECT kotopen.my_school()));
ALTER POLICY pupil_totals_teacher ON kotopen.pupil_totals USING (school = (SELECT kotopen.my_school()));
ALTER POLICY pupil_totals_owner ON kotopen.pupil_totals USING (school = (SELECT kotopen.my_school()))
  WITH CHECK (school = (SELECT kotopen.my_school()));
ALTER POLICY totals_pending_teacher ON kotopen.totals_pending USING (school = (SELECT kotopen.my_school()));

-- Built-ins only, and no settings of its own, so that it is written into its callers.
ALTER FUNCTION kotopen.school_year(integer) RESET ALL;

-- The key leads with the school already.
DROP INDEX kotopen.pupil_totals_by_school;

-- year 0: every school year together.
COMMENT ON COLUMN kotopen.pupil_totals.year IS 'the school year, or 0 for all of them together';
CREATE OR REPLACE FUNCTION kotopen.add_to_totals() RETURNS trigger
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_advisory_xact_lock_shared(726845536, hashtext(kotopen.my_school()));
  INSERT INTO kotopen.pupil_totals AS t
    SELECT n.school, n.pupil_id, y.year, n.lesson, count(*), sum(n.result), sum(n.result::float8 * n.result),
           min(n.result), max(n.result), min(n.ended_utc), max(n.ended_utc), max(n.local_day), max(n.unit)
      FROM new_lessons n, LATERAL (VALUES (kotopen.school_year(n.local_day)), (0::smallint)) AS y(year)
     GROUP BY 1, 2, 3, 4
    ON CONFLICT (school, pupil_id, year, lesson) DO UPDATE SET
      lessons = t.lessons + excluded.lessons, result_sum = t.result_sum + excluded.result_sum,
      result_squares = t.result_squares + excluded.result_squares,
      result_min = least(t.result_min, excluded.result_min), result_max = greatest(t.result_max, excluded.result_max),
      first_ended = least(t.first_ended, excluded.first_ended), last_ended = greatest(t.last_ended, excluded.last_ended),
      last_day = greatest(t.last_day, excluded.last_day), unit = greatest(t.unit, excluded.unit);
  RETURN NULL;
END $f$;
CREATE OR REPLACE FUNCTION kotopen.make_totals() RETURNS boolean
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE s text := kotopen.my_school();
BEGIN
  IF s IS NULL THEN RAISE EXCEPTION 'role % uploads for no school', session_user USING ERRCODE = '42501'; END IF;
  PERFORM pg_advisory_xact_lock(726845536, hashtext(s));
  IF NOT EXISTS (SELECT 1 FROM kotopen.totals_pending WHERE school = s) THEN RETURN false; END IF;
  DELETE FROM kotopen.pupil_totals WHERE school = s;
  INSERT INTO kotopen.pupil_totals
    SELECT l.school, l.pupil_id, y.year, l.lesson, count(*), sum(l.result), sum(l.result::float8 * l.result),
           min(l.result), max(l.result), min(l.ended_utc), max(l.ended_utc), max(l.local_day), max(l.unit)
      FROM kotopen.lessons l, LATERAL (VALUES (kotopen.school_year(l.local_day)), (0::smallint)) AS y(year)
     WHERE l.school = s GROUP BY 1, 2, 3, 4;
  DELETE FROM kotopen.totals_pending WHERE school = s;
  RETURN true;
END $f$;
INSERT INTO kotopen.totals_pending SELECT school FROM kotopen.schools ON CONFLICT DO NOTHING;
)sql",
};

// There are three steps, so the version is 3, and kSteps[i] exists only for i from 0 to 2.
// Appending a literal raises the version by itself. The comma after each literal matters: without
// it the compiler would join two neighbouring literals into one, and the count would fall by one.
// A step that servers have already run keeps its index, since the version stored there is the
// index of the next step to run.
constexpr int kCurrentVersion = static_cast<int>(std::size(kSteps));
// Held by every step, so that two --init-server runs never both run one.
constexpr const char* kLock = "SELECT pg_advisory_xact_lock(7268455361)";

// Runs one statement whose rows nobody needs and turns the outcome into a bool. *whyNot is written
// only on failure, so a caller can chain several calls with || and find the reason of the first
// that failed. The pointer is used without a check, so it must not be null.
bool Exec(PgConnection& db, const std::string& sql, std::string* whyNot) {
    // The values are left at their empty default: the statements given here (BEGIN, COMMIT and the
    // lock) have no parameters. Text of several statements goes straight to PQexec further down
    // instead.
    PgResult r = db.Run(sql);
    // Ok() has to count a result with rows as a success as well as a plain command, since kLock is
    // a SELECT and comes through here too.
    if (r.Ok()) return true;
    *whyNot = r.Error();
    return false;
}

}  // namespace

// Makes the count of steps, which is private to this file, known to callers. It is what this
// program can migrate to, not what a given database has; that is asked with ServerSchemaVersionOf.
int CurrentServerSchemaVersion() { return kCurrentVersion; }

// The result is also the border between two partitions: InitServer uses it for the lower bound of
// one year and the upper bound of the year before. Changing it would leave new partitions with
// gaps or overlaps against those that servers already have. The SQL function school_year takes the
// year from a lesson's local day instead; the two agree for lessons with an offset of 540 minutes,
// as at 1743433200, which is local day 20179, 1 April 2025.
std::int64_t SchoolYearStartUtc(int year) {
    // Zeroed so that the hour, minute and second are midnight and no daylight saving is flagged;
    // only the date is filled in below.
    std::tm tm{};
    // tm_year counts from 1900, so 2024 is stored as 124.
    tm.tm_year = year - 1900;
    // Months count from 0, so 3 is April.
    tm.tm_mon = 3;
    // Days count from 1, unlike months; the 0 left by the zeroing would mean the last day of
    // March.
    tm.tm_mday = 1;
    // timegm reads the fields as UTC whatever the time zone of the machine, where mktime would
    // make the borders depend on it. Midnight in Japan comes nine hours before midnight UTC, hence
    // the subtraction; Japan keeps no summer time, so the offset is fixed. For 2024: 1711929600 -
    // 32400 = 1711897200, which is 31 March 2024, 15:00 UTC.
    return static_cast<std::int64_t>(timegm(&tm)) - 9 * 3600;
}

// Asks in two queries: first whether the version table exists, then what it holds. InitServer
// calls it both outside a transaction and within one, so it opens and closes none itself. *whyNot
// is touched only when the result is -1.
int ServerSchemaVersionOf(PgConnection& db, std::string* whyNot) {
    // to_regclass gives NULL for a table or schema that does not exist, where naming the table
    // directly would raise an error. That matters inside InitServer's transaction: an error there
    // would abort it, and the first step could not run on an empty database.
    PgResult has = db.Run("SELECT to_regclass('kotopen.schema_version') IS NOT NULL");
    // A failed query must not pass for a missing table: 0 would make InitServer run the first step
    // on a database that may already have the schema.
    if (!has.Ok()) {
        *whyNot = has.Error();
        return -1;
    }
    // PostgreSQL writes a boolean as "t" or "f" in text form. With no table, no step has been run,
    // and 0 is also the index of the first one.
    if (has.Text(0, 0) != "t") return 0;
    // max() gives exactly one row even for an empty table, with NULL as its value, so an empty
    // table shows up as a NULL and not as a missing row.
    PgResult v = db.Run("SELECT max(version) FROM kotopen.schema_version");
    // The order of the tests matters: the value is looked at only once the query is known to have
    // succeeded with one row. A NULL means that the table exists but holds no version; this is an
    // error and not version 0, since running the first step again would collide with the schema
    // already there. The message is then our own, as the server has none to give.
    if (!v.Ok() || v.Rows() != 1 || v.IsNull(0, 0)) {
        *whyNot = v.Ok() ? "版の表に版がありません" : v.Error();
        return -1;
    }
    // The column is a 32-bit integer, so narrowing the value loses nothing.
    return static_cast<int>(v.Int(0, 0));
}

// Works in two phases: first the steps, one transaction each, then the partitions, one transaction
// each. What has been committed stays when a later part fails, so running it again carries on from
// there; on a database already up to date it changes nothing but partitions still absent.
// `figures` and `whyNot` must not be null, and the lists in `figures` are added to, not cleared,
// so pass a fresh one. The connection must not be inside a transaction already, as this function
// begins and ends its own.
bool InitServer(PgConnection& db, std::int64_t now, InitFigures* figures, std::string* whyNot, int yearsBack,
                int yearsAhead, int upTo) {
    // Zero or a negative `upTo` means the current version, and a larger one is cut down to it:
    // with three steps, 0 gives 3, 2 gives 2 and 9 gives 3. The target therefore never points past
    // the end of kSteps.
    const int target = upTo > 0 ? std::min(upTo, kCurrentVersion) : kCurrentVersion;
    std::string why;
    // Read without the lock, so it serves the report and an early end when the database cannot be
    // read. Which step to run is decided from the version read again under the lock, as another
    // run may move it on in between.
    figures->fromVersion = ServerSchemaVersionOf(db, &why);
    // No transaction has been opened yet, so there is nothing to roll back here.
    if (figures->fromVersion < 0) {
        *whyNot = "スキーマの版を読めません: " + why;
        return false;
    }
    // Each turn runs one step or ends the loop. An empty database with target 3 takes four turns:
    // 0 to 1, 1 to 2, 2 to 3, and a last one that finds 3 and leaves. Each committed step raises
    // the version by one, so the loop comes to an end.
    for (;;) {
        // BEGIN has to come before the lock: the lock belongs to the transaction, and outside one
        // it would be let go as soon as its own statement ended. A second run waits here until the
        // first commits or rolls back; there is no unlock call, since the end of the transaction
        // does it.
        if (!Exec(db, "BEGIN", whyNot) || !Exec(db, kLock, whyNot)) return false;
        // Read afresh once the lock is held. If another run has just finished the step we were
        // waiting for, its commit is seen here, at PostgreSQL's default isolation level, and that
        // step is not run twice.
        const int version = ServerSchemaVersionOf(db, &why);
        // The upper bound keeps a database made by a newer program from counting as finished:
        // version 4 with target 3 fails the second test and goes on to the refusal below.
        if (version >= target && version <= kCurrentVersion) {
            // Nothing was changed in this turn; the commit releases the lock and closes the
            // transaction, so that each partition below can have one of its own.
            if (!Exec(db, "COMMIT", whyNot)) return false;
            break;
        }
        // Together with the test above this guards the index into kSteps: whatever passes both is
        // at least 0 and below the target, so with three steps it is 0, 1 or 2.
        if (version < 0 || version > kCurrentVersion) {
            // Ends the transaction opened for this turn, so that the caller gets the connection
            // back outside one and without the lock. Its own result is ignored, as the reason to
            // report is already known.
            db.Run("ROLLBACK");
            *whyNot = version < 0 ? "スキーマの版を読めません: " + why
                                  : "サーバーのスキーマは新しい版 (" + std::to_string(version) + ") です";
            return false;
        }
        // The new version is written in the same transaction as the step, so the number and the
        // schema cannot come apart. At version 1 this sends kSteps[1] followed by an update to 2.
        // The first step creates the table with a row of 0, which gives its own update a row to
        // change; the policy version_owner lets the owner write it although row-level security is
        // forced.
        const std::string step = std::string(kSteps[version]) + "\nUPDATE kotopen.schema_version SET version = " +
                                 std::to_string(version + 1) + ";";
        // A step is several statements: sent as one simple query, they run in this
        // transaction together.
        PgResult r(PQexec(db.Handle(), step.c_str()));
        // PQexec stops at the first statement that fails and returns the result of the last one it
        // ran, so this one test covers the whole text. COMMIT is sent only if the step succeeded.
        if (!r.Ok() || !Exec(db, "COMMIT", whyNot)) {
            // When the step went well and the COMMIT failed, Exec has already put the reason in
            // *whyNot; only a failure of the step itself is worded here.
            if (!r.Ok()) *whyNot = "版 " + std::to_string(version + 1) + " にできません: " + r.Error();
            // After an error PostgreSQL refuses every command but the end of the transaction.
            // Rolling back undoes the whole step, tables and roles included, as they too are
            // transactional; steps committed in earlier turns remain, and the next run starts
            // again at this same version.
            db.Run("ROLLBACK");
            return false;
        }
    }
    figures->toVersion = target;
    // The partitions of the years around now; one that the default partition already
    // holds lessons of cannot be made (they would have to move), and is reported.
    const int thisYear = school::SchoolYearOf(static_cast<std::time_t>(now));
    // Both ends are included: in school year 2024 the default 3 back and 2 ahead give 2021 to
    // 2026, six partitions. A lesson that falls in no partition of its own goes to
    // lessons_default, so the insert still succeeds.
    for (int year = thisYear - yearsBack; year <= thisYear + yearsAhead; ++year) {
        // Only digits follow the fixed prefix, so the name can be put into the CREATE TABLE text,
        // where a parameter is not allowed.
        const std::string table = "kotopen.lessons_" + std::to_string(year);
        // Here the name is an ordinary text argument of a function, so it can go as a parameter.
        PgResult exists = db.Run("SELECT to_regclass($1) IS NOT NULL", {table});
        // A failure of this simple question points to the connection or the server and not to one
        // year, so the run ends, where a partition that cannot be made is only noted. Partitions
        // made in earlier turns stay.
        if (!exists.Ok()) {
            *whyNot = exists.Error();
            return false;
        }
        // Known by its name alone; its bounds are not compared. It is left out of partitionsMade,
        // which lists only what this run created.
        if (exists.Text(0, 0) == "t") continue;
        // The lock keeps this apart from a step running elsewhere. FROM is included and TO is not,
        // so neighbouring years meet without gap or overlap: 2024 runs from 1711897200 to
        // 1743433200, and a lesson ended in that last second belongs to 2025. The parent's
        // policies apply only to queries that name the parent, so row-level security is switched
        // on for the partition as well; having no policy of its own, it shows no rows to a role
        // that names it directly and is bound by row-level security.
        const std::string sql = "BEGIN; " + std::string(kLock) + "; CREATE TABLE " + table +
                                " PARTITION OF kotopen.lessons FOR VALUES FROM (" +
                                std::to_string(SchoolYearStartUtc(year)) + ") TO (" +
                                std::to_string(SchoolYearStartUtc(year + 1)) + "); ALTER TABLE " + table +
                                " ENABLE ROW LEVEL SECURITY; ALTER TABLE " + table +
                                " FORCE ROW LEVEL SECURITY; COMMIT;";
        // Several statements again, hence PQexec. An error stops the text before its COMMIT, so
        // the result is good only if the partition was made, protected and committed.
        PgResult made(PQexec(db.Handle(), sql.c_str()));
        if (made.Ok()) {
            // The years are tried in ascending order, so the list is in that order too.
            figures->partitionsMade.push_back(year);
        } else {
            // The failed text left its transaction open and aborted. Without this, the question
            // about the next year's table would be refused and the whole run would fail. `made`
            // holds its own result, so the reason can still be read afterwards.
            db.Run("ROLLBACK");
            // A note and not a failure: the lessons of that year still have the default partition,
            // and the loop goes on to the next year.
            figures->notes.push_back(std::to_string(year) + " 年度のパーティションを作れません: " + made.Error());
        }
    }
    // True says that the steps are done, not that every partition exists; a caller who wants to
    // know that has to look at figures->notes.
    return true;
}

}  // namespace kotopen::district

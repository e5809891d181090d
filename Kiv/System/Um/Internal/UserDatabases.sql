-- The two user databases that the operating system reads through the
-- name-service module, created once at installation. Run against one
-- connection with the user database attached as "users" and the shadow
-- database as "shadow":
--   ATTACH 'tolvane_users.sqlite' AS users;
--   ATTACH 'tolvane_shadow.sqlite' AS shadow;
-- The writer relies on the column order (statements without column lists)
-- and on the unique constraints (INSERT or IGNORE skips existing rows); the
-- reader relies on text columns never being NULL.
CREATE TABLE IF NOT EXISTS users.passwd (
    username TEXT NOT NULL UNIQUE,
    password TEXT NOT NULL DEFAULT 'x',
    uid      INTEGER PRIMARY KEY AUTOINCREMENT,
    gid      INTEGER NOT NULL,
    gecos    TEXT NOT NULL DEFAULT '',
    homedir  TEXT NOT NULL,
    shell    TEXT NOT NULL
);
-- Numeric user ids start above the system's own accounts and are never
-- handed out twice, also after the highest row was removed by hand.
INSERT INTO users.sqlite_sequence (name, seq)
    SELECT 'passwd', 1999 WHERE NOT EXISTS (SELECT 1 FROM users.sqlite_sequence WHERE name = 'passwd');
CREATE TABLE IF NOT EXISTS users.groups (
    gid       INTEGER NOT NULL UNIQUE,
    groupname TEXT NOT NULL UNIQUE,
    password  TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS users.user_group_list (
    uid INTEGER NOT NULL,
    gid INTEGER NOT NULL,
    UNIQUE (uid, gid)
);
CREATE TABLE IF NOT EXISTS shadow.shadow (
    username   TEXT NOT NULL,
    password   TEXT NOT NULL,
    lastchange INTEGER,
    minD       INTEGER,
    maxD       INTEGER,
    warn       INTEGER,
    expire     INTEGER,
    disabled   INTEGER
);

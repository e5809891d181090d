#pragma once

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Both user databases in a temporary folder, made from the installation
// schema and filled with a few users, groups and shadow rows.
class NssFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kiv-nss-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        users = dir + "/tolvane_users.sqlite";
        shadow = dir + "/tolvane_shadow.sqlite";
        std::ifstream schemaFile(KIV_USER_DATABASE_SCHEMA);
        std::stringstream schema;
        schema << schemaFile.rdbuf();
        Exec(":memory:", "ATTACH '" + users + "' AS users; ATTACH '" + shadow + "' AS shadow;" + schema.str());
        Exec(users, "INSERT INTO passwd (username, password, gid, gecos, homedir, shell) VALUES "
                    "('alice', 'x', 100, 'Alice A', '/opt/tolvane', '/bin/bash'),"
                    "('bob', 'x', 100, '', '/home/bob', '/bin/false');"
                    "INSERT INTO passwd VALUES ('broken', 'x', 2100, -5, '', '/h', '/bin/false');"
                    "INSERT INTO groups VALUES (1004, 'restricted_sftp', ''), (1005, 'empty', 'pw');"
                    "INSERT INTO user_group_list VALUES (2000, 1004), (2001, 1004), (4242, 1004);");
        Exec(shadow, "INSERT INTO shadow VALUES ('alice', '$5$salt$hash', -1, 0, 99999, 0, 20000, 7);"
                     "INSERT INTO shadow VALUES ('bob', '*', -1, 0, 99999, 0, -1, -1);");
    }

    void TearDown() override { std::filesystem::remove_all(dir); }

    static void Exec(const std::string& path, const std::string& sql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        EXPECT_EQ(result, SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    std::string dir;
    std::string users;
    std::string shadow;
};

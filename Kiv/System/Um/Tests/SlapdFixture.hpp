#pragma once

// A directory server for the LDAP tests: slapd on 127.0.0.1 with a
// configuration, a database, a test CA and a server certificate in a
// temporary folder, on free ports, started once per suite and stopped with
// SIGTERM at its end. Nothing of the host's LDAP configuration is used
// beyond the schema files the package ships.
#include "Kiv/BasicString.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace Kiv::System::Um::Tests
{

class Slapd
{
public:
    static int Run(const std::vector<std::string>& arguments, pid_t* background = nullptr)
    {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
        {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
        {
            return -1;
        }
        if (background != nullptr)
        {
            *background = pid;
            return 0;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static int FreePort()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(fd);
        return ntohs(address.sin_port);
    }

    static bool Accepts(int port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return connected;
    }

    // A CA and, signed by it, a certificate for 127.0.0.1 and localhost.
    static bool MakeCa(const std::string& dir, const std::string& name)
    {
        return Run({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                   "/CN=" + name, "-keyout", dir + "/" + name + ".key", "-out", dir + "/" + name + ".pem"}) == 0;
    }

    bool Start()
    {
        char pattern[] = "/tmp/kiv-slapd-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
        {
            return false;
        }
        dir = pattern;
        std::filesystem::create_directory(dir + "/db");
        std::ofstream(dir + "/san.ext") << "subjectAltName=IP:127.0.0.1,DNS:localhost\n";
        if (!MakeCa(dir, "ca") || !MakeCa(dir, "otherca") ||
            Run({"openssl", "req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout",
                    dir + "/server.key", "-out", dir + "/server.csr"}) != 0 ||
            Run({"openssl", "x509", "-req", "-in", dir + "/server.csr", "-CA", dir + "/ca.pem", "-CAkey",
                    dir + "/ca.key", "-CAcreateserial", "-days", "2", "-extfile", dir + "/san.ext", "-out",
                    dir + "/server.pem"}) != 0)
        {
            return false;
        }
        std::ofstream(dir + "/slapd.conf")
            << "include /etc/ldap/schema/core.schema\n"
               "include /etc/ldap/schema/cosine.schema\n"
               "include /etc/ldap/schema/inetorgperson.schema\n"
               "modulepath /usr/lib/ldap\nmoduleload back_mdb\n"
               "pidfile " << dir << "/slapd.pid\n"
            << "TLSCACertificateFile " << dir << "/ca.pem\n"
            << "TLSCertificateFile " << dir << "/server.pem\n"
            << "TLSCertificateKeyFile " << dir << "/server.key\n"
            << "database mdb\nmaxsize 10485760\nsuffix \"dc=example,dc=com\"\n"
               "rootdn \"cn=admin,dc=example,dc=com\"\nrootpw secret\n"
               "directory " << dir << "/db\n";
        std::ofstream(dir + "/data.ldif")
            << "dn: dc=example,dc=com\nobjectClass: dcObject\nobjectClass: organization\ndc: example\no: Example\n\n"
               "dn: ou=people,dc=example,dc=com\nobjectClass: organizationalUnit\nou: people\n\n"
               "dn: uid=alice,ou=people,dc=example,dc=com\nobjectClass: inetOrgPerson\nuid: alice\ncn: Alice\n"
               "sn: A\nuserPassword: alicepw\nbusinessCategory: Engineers\nbusinessCategory: ADMINS\n\n"
               "dn: uid=bob,ou=people,dc=example,dc=com\nobjectClass: inetOrgPerson\nuid: bob\ncn: Bob\nsn: B\n"
               "userPassword: bobpw\n\n"
               "dn: cn=child,uid=bob,ou=people,dc=example,dc=com\nobjectClass: organizationalRole\ncn: child\n\n"
               "dn: cn=child2,uid=bob,ou=people,dc=example,dc=com\nobjectClass: organizationalRole\ncn: child2\n";
        if (Run({"slapadd", "-f", dir + "/slapd.conf", "-l", dir + "/data.ldif"}) != 0)
        {
            return false;
        }
        ldapPort = FreePort();
        ldapsPort = FreePort();
        const std::string urls = "ldap://127.0.0.1:" + std::to_string(ldapPort) + "/ ldaps://127.0.0.1:" +
                                 std::to_string(ldapsPort) + "/";
        if (Run({"slapd", "-f", dir + "/slapd.conf", "-h", urls, "-d", "0"}, &pid) != 0)
        {
            return false;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (Accepts(ldapPort) && Accepts(ldapsPort))
            {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    void Stop()
    {
        if (pid > 0)
        {
            ::kill(pid, SIGTERM);
            int status = 0;
            ::waitpid(pid, &status, 0);
            pid = 0;
        }
        if (!dir.empty())
        {
            std::filesystem::remove_all(dir);
        }
    }

    std::string dir;
    int ldapPort = 0;
    int ldapsPort = 0;
    pid_t pid = 0;
};

// One slapd for all tests of a suite.
class SlapdSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        slapd = new Slapd();
        started = slapd->Start();
    }
    static void TearDownTestSuite()
    {
        slapd->Stop();
        delete slapd;
        slapd = nullptr;
    }
    void SetUp() override
    {
        if (!started)
        {
            GTEST_FAIL() << "slapd did not start";
        }
    }

    // Writes the named CA of the test folder as the trust list.
    static std::function<void(const Kiv::String&, const Kiv::String&)> TrustList(const char* ca)
    {
        const std::string pem = slapd->dir + "/" + ca + ".pem";
        return [pem](const Kiv::String&, const Kiv::String& path) {
            std::filesystem::copy_file(pem, path.CStr(), std::filesystem::copy_options::overwrite_existing);
        };
    }

    static inline Slapd* slapd = nullptr;
    static inline bool started = false;
};

} // namespace Kiv::System::Um::Tests

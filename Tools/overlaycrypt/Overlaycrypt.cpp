#include "Tools/overlaycrypt/Overlaycrypt.hpp"

#include "Tools/overlaycrypt/CryptDeviceManager.hpp"
#include "Tools/overlaycrypt/Logging.hpp"
#include "Tools/overlaycrypt/PasswordManager.hpp"
#include "Tools/overlaycrypt/TokenManager.hpp"
#include "Tools/overlaycrypt/Tpm12Token.hpp"
#include "Tools/overlaycrypt/Tpm2Token.hpp"

#include <boost/program_options.hpp>

#include <functional>
#include <iterator>

namespace po = boost::program_options;

namespace Tools::overlaycrypt {

namespace {

const Logger& MainLogger()
{
    static const Logger logger("main");
    return logger;
}

// A password on the command line is visible to every local user; standard input is not.
// At most this many bytes are taken: more than any token can protect.
constexpr std::size_t MaxStdinPassword = 4096;

std::string ReadPasswordFromStream(std::istream& in)
{
    std::string password;
    char c = 0;
    while (password.size() <= MaxStdinPassword && in.get(c) && c != '\n')
    {
        password.push_back(c);
    }
    if (password.size() > MaxStdinPassword)
    {
        throw po::error("password on standard input too long");
    }
    if (!password.empty() && password.back() == '\r')
    {
        password.pop_back();
    }
    return password;
}

// The recovery password is fetched only when a recovery is needed: a password file
// that the TPM can no longer open must not stop a token that still opens the volume.
int UnlockFlow(CryptDeviceManager& manager, const po::variables_map& vm, const std::string& newDevice,
               const std::function<std::string()>& recoveryPassword)
{
    const Logger& log = MainLogger();
    if (!vm.count("newdevice"))
    {
        throw po::error("Missing option '--newdevice'.");
    }
    UnlockOutcome outcome = manager.Unlock(newDevice);
    if (outcome == UnlockOutcome::Opened)
    {
        log.Log(log4cplus::DEBUG_LOG_LEVEL, "manager.UnprotectDevice(newDevice) success");
        return 0;
    }
    if (outcome == UnlockOutcome::BindingWorks)
    {
        // The token still opens its keyslot: a new binding would not make the name free.
        log.Log(log4cplus::DEBUG_LOG_LEVEL, "token opens the volume, activation failed: no recovery");
        return 1;
    }
    std::string password = recoveryPassword();
    if (password.empty())
    {
        log.Log(log4cplus::DEBUG_LOG_LEVEL, "no password known for recovery");
        return 1;
    }
    log.Log(log4cplus::DEBUG_LOG_LEVEL, "TryRecoverDevice");
    if (!manager.TryRecoverDevice(password))
    {
        log.Log(log4cplus::DEBUG_LOG_LEVEL, "recover failed");
        return 1;
    }
    log.Log(log4cplus::DEBUG_LOG_LEVEL, "recover successful");
    if (manager.UnprotectDevice(newDevice))
    {
        log.Log(log4cplus::DEBUG_LOG_LEVEL, "unprotect successful");
        return 0;
    }
    log.Log(log4cplus::DEBUG_LOG_LEVEL, "unprotect failed");
    return 1;
}

int Run(int argc, const char* const argv[], const ToolEnvironment& environment)
{
    std::string password;
    std::string passwordFile;
    std::string path;
    std::string newDevice;
    std::string tcti;

    po::options_description options("Options");
    options.add_options()
        ("help", "Display this help message")
        ("unlock", "try to unlock a device with a hardware token")
        ("bind", "bind an encrypted filesystem to a hardware token")
        ("enable-encryption", "enable encryption and bind device to a hardware token")
        ("set-recover-password", "sets the recover password")
        ("password-file", po::value<std::string>(&passwordFile), "file which stores the recover password")
        ("password", po::value<std::string>(&password), "Password to use")
        ("check-password", "check if a password is correct")
        ("path", po::value<std::string>(&path), "path to device/file")
        ("newdevice", po::value<std::string>(&newDevice), "Device to create for mounted crypt fs")
        ("tcti", po::value<std::string>(&tcti)->default_value(""), "tcti configuration string (only tpm2)")
        ("password-stdin", "read the password to use from standard input (one line)");

    po::variables_map vm;
    po::store(po::command_line_parser(argc, argv).options(options).run(), vm);
    if (vm.count("help"))
    {
        *environment.output << options << "\n";
        return 0;
    }
    po::notify(vm);

    bool passwordGiven = vm.count("password") > 0;
    if (vm.count("password-stdin"))
    {
        if (passwordGiven)
        {
            throw po::error("option --password can not be used together with --password-stdin");
        }
        password = ReadPasswordFromStream(*environment.input);
        passwordGiven = true;
    }

    TokenManager tokenManager;
    tokenManager.AddToken(std::make_unique<Tpm12Token>(environment.versionFile));
    tokenManager.AddToken(std::make_unique<Tpm2Token>(tcti, environment.versionFile));
    if (!tokenManager.HasTokens())
    {
        throw std::runtime_error("no token is avaliable");
    }
    PasswordManager passwordManager(tokenManager);

    if (vm.count("set-recover-password"))
    {
        if (!vm.count("password-file"))
        {
            throw po::error("Missing option '--password-file'.");
        }
        if (!passwordGiven)
        {
            throw po::error("Missing option '--password'.");
        }
        passwordManager.SavePasswordToFile(password, passwordFile);
        return 0;
    }
    if (vm.count("password-file") && passwordGiven)
    {
        throw po::error(
            "option --password-file can not be used together with --password without --set-recover-password");
    }
    auto recoveryPassword = [&]() -> std::string {
        return vm.count("password-file") ? passwordManager.ReadPasswordFromFile(passwordFile) : password;
    };
    bool passwordSource = passwordGiven || vm.count("password-file");

    if (!vm.count("path"))
    {
        throw po::error("Missing option '--path'.");
    }
    DeviceMapperActivator deviceMapper;
    IVolumeActivator& activator = environment.activator != nullptr ? *environment.activator : deviceMapper;
    CryptDeviceManager manager(path, tokenManager, activator, environment.settings);

    if (vm.count("unlock"))
    {
        return UnlockFlow(manager, vm, newDevice, recoveryPassword);
    }
    if (vm.count("password-file"))
    {
        password = passwordManager.ReadPasswordFromFile(passwordFile);
    }
    if (vm.count("bind"))
    {
        if (!passwordSource)
        {
            throw po::error("Missing option '--password' or ''--password-file.");
        }
        manager.BindDevice(password);
        return 0;
    }
    if (vm.count("enable-encryption"))
    {
        if (!passwordSource)
        {
            throw po::error("Missing option '--password' or ''--password-file.");
        }
        manager.EnableEncryption(password);
        return 0;
    }
    if (vm.count("check-password"))
    {
        if (manager.CheckPassword(password))
        {
            *environment.output << "Password OK\n";
            return 0;
        }
        *environment.output << "Password wrong\n";
        return 1;
    }
    return 0;
}

} // namespace

int RunOverlaycrypt(int argc, const char* const argv[], const ToolEnvironment& environment)
{
    try
    {
        return Run(argc, argv, environment);
    }
    catch (const po::error& e)
    {
        *environment.errors << e.what() << "\n";
    }
    catch (const std::exception& e)
    {
        *environment.errors << e.what() << "\n";
    }
    environment.output->flush();
    return 1;
}

} // namespace Tools::overlaycrypt

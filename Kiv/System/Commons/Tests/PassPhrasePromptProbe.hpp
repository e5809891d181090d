#pragma once

#include <openssl/ui.h>

#include <atomic>
#include <string>

namespace Kiv::System::Commons::Security::Tests
{

// Stands in for OpenSSL's terminal prompt while it lives: counts every
// pass phrase that OpenSSL asks the user for and answers none, so a test sees
// a prompt that a device without a terminal would wait on forever.
class PassPhrasePromptProbe
{
public:
    PassPhrasePromptProbe()
        : previous(UI_get_default_method()),
          method(UI_create_method("pass-phrase prompt probe"))
    {
        UI_method_set_reader(this->method, &PassPhrasePromptProbe::Read);
        UI_set_default_method(this->method);
        Prompts().store(0);
    }

    ~PassPhrasePromptProbe()
    {
        UI_set_default_method(this->previous);
        UI_destroy_method(this->method);
    }

    PassPhrasePromptProbe(const PassPhrasePromptProbe&) = delete;
    PassPhrasePromptProbe& operator=(const PassPhrasePromptProbe&) = delete;

    int GetPrompts() const
    {
        return Prompts().load();
    }

    // A PEM block of the type with the headers of an encrypted body, whose
    // reader asks for a pass phrase before it looks at the body.
    static std::string EncryptedPemBlock(const std::string& type)
    {
        return "-----BEGIN " + type +
               "-----\n"
               "Proc-Type: 4,ENCRYPTED\n"
               "DEK-Info: AES-128-CBC,00112233445566778899AABBCCDDEEFF\n"
               "\n"
               "AAAAAAAAAAAAAAAAAAAAAA==\n"
               "-----END " +
               type + "-----\n";
    }

private:
    static std::atomic<int>& Prompts()
    {
        static std::atomic<int> prompts{0};
        return prompts;
    }

    static int Read(UI*, UI_STRING*)
    {
        ++Prompts();
        return 0; // no answer
    }

    const UI_METHOD* previous;
    UI_METHOD* method;
};

} // namespace Kiv::System::Commons::Security::Tests

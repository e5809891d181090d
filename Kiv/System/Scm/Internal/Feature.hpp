#pragma once

#include "Kiv/System/Scm/Internal/Settings/FeatureDefinition.hpp"

namespace Kiv::System::Scm::Internal
{

// A feature in the state in force since the start of the process.
class Feature
{
public:
    Feature(const Settings::FeatureDefinition& definition, bool isEnabledByDefault, bool isEnabled)
        : definition(definition)
        , isEnabled(isEnabled)
        , isEnabledByDefault(isEnabledByDefault)
    {
    }

    const Settings::FeatureDefinition& GetDefinition() const noexcept { return this->definition; }
    bool IsEnabled() const noexcept { return this->isEnabled; }
    bool IsEnabledByDefault() const noexcept { return this->isEnabledByDefault; }

private:
    Settings::FeatureDefinition definition;
    bool isEnabled;
    bool isEnabledByDefault;
};

} // namespace Kiv::System::Scm::Internal

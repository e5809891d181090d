#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Rsc/Services/RscVariant.hpp"

#include <cstddef>
#include <vector>

namespace Kiv::System::Nm::Internal
{

// Renders payload fields as one line of text: field 0 is a {fmt} format string,
// the texts of the other fields are its arguments ("{0}" is field 1). Holds a
// reference to the fields only, so it must not outlive them; any number of
// formatters may run at once.
class PayloadFormatter
{
public:
    using Field = Kiv::System::Rsc::Services::RscVariant<512>;
    using Fields = std::vector<Field>;

    explicit PayloadFormatter(const Fields& fields) noexcept : fields(fields) {}

    // NotSupportedException for a field of a type without a text (struct,
    // array, object and the like); a format error in the format string gives
    // the empty text.
    String ToString() const;

    static String FormatValue(const Field& value);
    static std::vector<String> FormatValues(const Fields& values);

private:
    const Fields& fields;
};

} // namespace Kiv::System::Nm::Internal

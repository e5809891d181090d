#pragma once

#include "Kiv/System/Commons/Sanitization/FilterBase.hpp"
#include "Kiv/System/Commons/Sanitization/Filters/CodingFilterMode.hpp"

#include <boost/property_tree/detail/xml_parser_utils.hpp>

#include <string>
#include <utility>

namespace Kiv::System::Commons::Sanitization::Filters
{

// The five predefined XML entities, by Boost.PropertyTree's coder. Encoding
// writes "&lt;", "&gt;", "&amp;", "&quot;" and "&apos;" (a text of blanks only
// starts with "&#32;"); decoding raises Boost's xml_parser_error
// "invalid character entity" for any other entity and for an "&" without a
// closing ";". The mode None copies.
template <class T>
class XmlHtmlEntitiesCoder : public FilterBase<T>
{
public:
    XmlHtmlEntitiesCoder(CodingFilterMode mode, T name) : FilterBase<T>(std::move(name)), mode(mode) {}

    T Apply(const T& input) const override
    {
        using Text = std::basic_string<typename T::value_type>;
        const Text& text = input;
        switch (this->mode)
        {
        case CodingFilterMode::EncoderMode:
            return T(boost::property_tree::xml_parser::encode_char_entities(text));
        case CodingFilterMode::DecoderMode:
            return T(boost::property_tree::xml_parser::decode_char_entities(text));
        default:
            return input;
        }
    }

    CodingFilterMode GetMode() const noexcept { return this->mode; }

private:
    CodingFilterMode mode;
};

} // namespace Kiv::System::Commons::Sanitization::Filters

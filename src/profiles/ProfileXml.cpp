// The profile reading rules on pugixml nodes: numbers are decimal, rounded half to even into
// 16 bits; anything else in a numeric attribute, a missing one, or one out of range is a failure
// whose description names the element and the attribute so that the operator can mend the file.
#include "profiles/ProfileXml.h"

#include <charconv>
#include <cmath>

#include "app/Failure.h"
#include "app/Numbers.h"

namespace tallyfox {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// True when `text` (already trimmed, sign removed) is digits with an optional fraction and exponent.
bool IsDecimalNumber(std::string_view text) {
    size_t i = 0;
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < text.size() && IsDigit(text[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == text.size();
}

std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

int16_t ReadNumberAttribute(const pugi::xml_node& node, const char* attribute, const std::string& what) {
    const pugi::xml_attribute attr = node.attribute(attribute);
    const std::string where = "attribute " + std::string(attribute) + " of " + what;
    if (!attr) throw Failure("Missing " + where);
    const std::string value = attr.value();
    std::string_view text = Trim(value);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    double number = 0;
    if (!IsDecimalNumber(text)) throw Failure("Not a number in " + where + ": \"" + value + "\"");
    if (std::from_chars(text.data(), text.data() + text.size(), number).ec == std::errc::result_out_of_range) {
        // Too large for a double (or so small that it is zero for every purpose here).
        const size_t e = text.find_first_of("eE");
        number = (e != std::string_view::npos && text.substr(e + 1).starts_with('-')) ? 0.0 : HUGE_VAL;
    }
    if (negative) number = -number;
    try {
        return RoundToInt16(number);
    } catch (const Failure&) {
        throw Failure("Out of range (-32768 to 32767) in " + where + ": \"" + value + "\"");
    }
}

std::string ReadTextAttribute(const pugi::xml_node& node, const char* attribute) {
    return node.attribute(attribute).value();
}

pugi::xml_node BoxListElement(const pugi::xml_node& parent, const std::string& what) {
    const pugi::xml_node omrs = parent.child("OMRs");
    if (!omrs) throw Failure("No OMRs element in " + what);
    return omrs;
}

std::vector<pugi::xml_node> BoxElements(const pugi::xml_node& omrs) {
    std::vector<pugi::xml_node> boxes;
    for (const pugi::xml_node& child : omrs.children()) {
        if (child.type() != pugi::node_element) {
            throw Failure("The OMRs element holds something other than elements after " + BoxWhat(boxes.size()));
        }
        boxes.push_back(child);
    }
    return boxes;
}

pugi::xml_node ParseBoxListFragment(pugi::xml_document& fragment, const std::string& text) {
    if (text.empty()) throw Failure("The box list is empty");
    const pugi::xml_parse_result parsed = fragment.load_buffer(text.data(), text.size(), pugi::parse_default,
                                                               pugi::encoding_utf8);
    if (!parsed) {
        throw Failure(std::string("The box list is not well-formed XML: ") + parsed.description() + " at offset " +
                      std::to_string(parsed.offset));
    }
    return BoxListElement(fragment, "the box list");
}

std::string BoxWhat(std::size_t index) { return "box " + std::to_string(index + 1); }

}  // namespace tallyfox

// Text of the report page: escaping of user-supplied text for HTML and SVG,
// and the number forms the page uses.
#pragma once

#include <string>
#include <string_view>

namespace report {

// Text safe inside an element or a quoted attribute: & < > " ' become
// entities; bytes that XML forbids (controls other than tab and newline)
// and C1 controls become U+FFFD, so a folder name cannot break or inject
// markup; a byte outside UTF-8 becomes the text \xfe, as messages show it,
// so that the page is valid UTF-8 whatever the names.
std::string escape(std::string_view text);

// The first `most` characters of a name (UTF-8 characters; a byte outside
// UTF-8 counts as one) and "…" when it is longer, so that a long name keeps
// a picture's text inside it. To be escaped as any text.
std::string shortened(std::string_view text, std::size_t most);

// printf-style formatting of one number.
std::string format_number(const char* format, double v);
// A value as shown to a reader: `digits` significant digits (%g), "NA" for
// a value that is not a number, "Inf"/"-Inf" for infinities.
std::string shown(double v, int digits = 4);
// A value at full precision (%.17g, which reads back to the same double),
// "NA" for a value that is not a number: the page's machine-readable form.
std::string exact(double v);
// A coordinate with one decimal, trailing ".0" dropped (keeps pictures small).
std::string coord(double v);

}  // namespace report

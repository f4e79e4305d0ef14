// Texts between the core (UTF-8, invalid bytes escaped as U+DC80..U+DCFF) and Qt
// (UTF-16): an escaped byte travels as that lone surrogate, so a name that is not
// valid UTF-8 comes back from a widget byte for byte.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace jov::qt {

QString ToQt(std::string_view text);
std::string FromQt(const QString& text);

}  // namespace jov::qt

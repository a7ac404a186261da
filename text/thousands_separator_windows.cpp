// The thousands separator of the user's locale, from Windows' regional settings.
#include "text/thousands_separator.h"

#include <windows.h>

#include "text/wide_text.h"

namespace vk {

std::string UserThousandsSeparator() {
    wchar_t separator[8]{};  // Windows allows at most three characters and the zero
    const int length = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STHOUSAND, separator, 8);
    const std::string utf8 =
        length > 1 ? Utf8FromWide(std::wstring_view(separator, static_cast<std::size_t>(length - 1))) : "";
    return utf8.empty() ? "," : utf8;
}

}  // namespace vk

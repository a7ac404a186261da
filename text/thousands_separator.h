// The thousands separator of the user's locale, for the support counts that
// `strutwise optimize` prints as the window does ("###,###,##0").
#pragma once

#include <string>

namespace vk {

// The separator of the user's locale in UTF-8: on POSIX systems that of the
// environment's numeric locale (LC_ALL, LC_NUMERIC, LANG), as the bytes that
// locale writes (so "." for de_DE, a narrow no-break space in UTF-8 for
// fr_FR); on Windows that of the regional settings (LOCALE_STHOUSAND). A
// locale that names no separator ("C", "POSIX") or cannot be loaded gives ",",
// the separator of the pattern itself.
std::string UserThousandsSeparator();

}  // namespace vk

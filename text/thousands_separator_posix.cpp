// The thousands separator of the environment's numeric locale, from the C library.
#include "text/thousands_separator.h"

#include <langinfo.h>
#include <locale.h>

namespace vk {

std::string UserThousandsSeparator() {
    std::string separator;
    // "" asks for the locale that the environment names.
    if (const locale_t numeric = newlocale(LC_NUMERIC_MASK, "", locale_t{}); numeric != locale_t{}) {
        separator = nl_langinfo_l(THOUSEP, numeric);
        freelocale(numeric);
    }
    return separator.empty() ? "," : separator;
}

}  // namespace vk

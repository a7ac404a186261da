# Every target of the project links vk_options, PRIVATE, so that its flags
# never leak into a target that builds against ours: one place for the
# warnings and the sanitizers. The language level is set once, in the top
# CMakeLists.txt.
add_library(vk_options INTERFACE)
target_compile_options(vk_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
if(VK_WARNINGS_AS_ERRORS)
  target_compile_options(vk_options INTERFACE -Werror)
endif()
if(VK_SANITIZE)
  target_compile_options(vk_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(vk_options INTERFACE -fsanitize=address,undefined)
endif()

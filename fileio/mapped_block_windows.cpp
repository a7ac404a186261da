// On Windows every block comes from operator new: large pages there need a
// privilege that a user's program does not have.
#include "fileio/mapped_block.h"

namespace vk {

bool IsMappedBlock(std::size_t /*bytes*/) { return false; }
void* MapBlock(std::size_t /*bytes*/) { return nullptr; }
void UnmapBlock(void* /*block*/, std::size_t /*bytes*/) noexcept {}

}  // namespace vk

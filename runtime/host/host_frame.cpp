#include "runtime/host/host_frame.h"

#include "runtime/board/huge_pages.h"

namespace {

// Every shown frame writes the picture nearly whole: on Linux it has a 2 MiB
// step of its own that asks for a huge page, taken at the start in one
// fault rather than some 110 in the first frame. (Taken by a write: a read
// first would map the zero page, and the writes after it take small pages.)
struct QUORBLES_HUGE_PAGE_ALIGNED HostPictureBlock {
    HostFrame frame;
};
HostPictureBlock host_picture_block;
[[maybe_unused]] const size_t host_picture_taken = [] {
    advise_huge_pages(&host_picture_block, sizeof host_picture_block);
    return take_huge_pages(&host_picture_block, sizeof host_picture_block);
}();

} // namespace

HostFrame& host_picture = host_picture_block.frame;

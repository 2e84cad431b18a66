#include "box_at_point.h"

namespace {

bool contains(const LiteBox* box, int x, int y)
{
    return x >= box->rect.x && y >= box->rect.y && x < box->rect.x + box->rect.w && y < box->rect.y + box->rect.h;
}

}  // namespace

LiteBox* getBoxAtPoint(LiteBox* box, int* x, int* y)
{
    if (box == nullptr || x == nullptr || y == nullptr) {
        return nullptr;
    }
    while (!box->catches_all_events) {
        LiteBox* hit = nullptr;
        for (int i = box->num_children - 1; i >= 0; --i) {
            LiteBox* child = box->children[i];
            if (child != nullptr && child->is_visible && contains(child, *x, *y)) {
                hit = child;
                break;
            }
        }
        if (hit == nullptr) {
            break;
        }
        *x -= hit->rect.x;
        *y -= hit->rect.y;
        box = hit;
    }
    return box;
}

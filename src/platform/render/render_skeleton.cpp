/*
 * Hands a skeleton component's pose to its drawer under the component's tint; the renderer's
 * override finds the skeleton on its own object and takes the same path.
 */
#include "platform/render/render_skeleton.h"

#include "platform/animation/skeleton_animation.h"

namespace engine {

void drawSkeleton(const SkeletonComponent& skeleton, ShapeCanvas& canvas, bool onUiCanvas) {
    const SkeletonPose* pose = skeleton.pose();
    // Returning before pushTint keeps the push and the pop paired.
    if (!skeleton.drawer || !pose) return;
    canvas.pushTint(skeleton.color);
    SkeletonDrawContext context{canvas, onUiCanvas, canvas.transform().uniformScale()};
    skeleton.drawer->draw(*pose, skeleton, context);
    canvas.popTint();
}

void SkeletonRenderer::draw(ShapeCanvas& canvas) {
    if (const auto* skeleton = getComponent<SkeletonAnimation>(); skeleton && skeleton->isActiveAndEnabled())
        drawSkeleton(*skeleton, canvas, false);
}

}  // namespace engine

// A scroll bar's handle shows how much of the content is in view and where: its share of
// the bar is the bar's size, at the top for value 1 and at the bottom for value 0.
#include <gtest/gtest.h>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"

namespace {

TEST(ScrollbarHandle, CoversTheVisibleShareAtTheScrolledPlace) {
    const struct {
        float size, value, bottom, top;
    } cases[] = {
        {0.25f, 1.0f, 0.75f, 1.0f},     // top of the document
        {0.25f, 0.0f, 0.0f, 0.25f},     // its end
        {0.25f, 0.5f, 0.375f, 0.625f},  // half way
        {1.0f, 0.3f, 0.0f, 1.0f},       // all of it in view: the whole bar
        {1.7f, 1.0f, 0.0f, 1.0f},       // a size above 1 is the whole bar too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << ", value " << c.value);
        Engine::Scrollbar bar;
        Engine::RectTransform handle;
        handle.SetSizeDelta({30, 30});
        bar.handleRect = &handle;
        bar.size = c.size;
        bar.SetValue(c.value);
        bar.LateUpdate();
        EXPECT_FLOAT_EQ(handle.AnchorMin().y, c.bottom);
        EXPECT_FLOAT_EQ(handle.AnchorMax().y, c.top);
        EXPECT_FLOAT_EQ(handle.AnchorMin().x, 0);
        EXPECT_FLOAT_EQ(handle.AnchorMax().x, 1);
        EXPECT_FLOAT_EQ(handle.SizeDelta().x, 0);
        EXPECT_FLOAT_EQ(handle.SizeDelta().y, 0);
    }
}

}  // namespace

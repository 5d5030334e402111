/*
 * Checks that reads are bounded by a byte cap, for a path and for an open descriptor. Input up to
 * the cap is returned whole; longer input is refused with the text left empty, not cut short.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/resources/BoundedRead.h"
#include "tests/support/PrefsTestSupport.h"

namespace {

using Engine::BoundedReadResult;

class BoundedRead : public PrefsTest::Fixture {};

TEST_F(BoundedRead, AFileUpToTheCapIsReadAndOneByteMoreIsRefused) {
    struct Case {
        size_t size;
        BoundedReadResult want;
    } cases[] = {{0, BoundedReadResult::Ok},
                 {1000, BoundedReadResult::Ok},
                 {1001, BoundedReadResult::Refused}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        PrefsTest::WriteAll(dir / "f", std::string(c.size, 'x'));
        std::string text, why;
        EXPECT_EQ(Engine::ReadRegularFile(dir / "f", 1000, text, why), c.want) << why;
        // A refused read must not hand back the first 1000 bytes.
        EXPECT_EQ(text.size(), c.want == BoundedReadResult::Ok ? c.size : 0u);
    }
    std::string text, why;
    EXPECT_EQ(Engine::ReadRegularFile(dir / "none", 1000, text, why), BoundedReadResult::Missing);
}

// stdin may be an endless stream: reading stops just past the cap.
TEST_F(BoundedRead, AnEndlessStreamStopsAtTheCap) {
    // This device never reports an end of file, so a reader waiting for one would not return.
    const int fd = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::string text, why;
    EXPECT_EQ(Engine::ReadDescriptor(fd, 1 << 20, text, why), BoundedReadResult::Refused);
    ::close(fd);
    EXPECT_TRUE(text.empty());
    EXPECT_NE(why.find("larger than 1048576"), std::string::npos) << why;
}

}  // namespace

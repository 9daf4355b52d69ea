// The port read from the text of the port box.
#include <QString>

#include <gtest/gtest.h>

#include <string>

#include "PortCases.h"
#include "app/ReadPort.h"

namespace {

TEST(ReadPortTest, ThePortIsTheLeadingNumberRoundedHalfToEvenOrNoneBeyond32Bits)
{
    for (const auto& c : testing_support::kPortCases) {
        SCOPED_TRACE(std::string("port text '") + c.Text + "'");
        EXPECT_EQ(echowell::ReadPort(QString::fromUtf8(c.Text)), c.Port);
    }
}

} // namespace

/*
 * Checks how errors travel: Guarded turns an exception into false and a message, and ReportError
 * passes a message to the installed handler, or to stderr when there is none. The fixture's
 * handler collects messages in FMessages, and some tests replace it with one that throws, reports
 * again or swaps itself out.
 */
#include "common/error_handler.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace velmora {
namespace {

class ErrorHandlerTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetErrorHandler([this](const std::string& message) { FMessages.push_back(message); });
  }
  // The handler captures this, so it must be gone before the fixture is destroyed.
  void TearDown() override { SetErrorHandler(nullptr); }

  std::vector<std::string> FMessages;
};

TEST_F(ErrorHandlerTest, GuardedReportsWhatItCatches) {
  int runs = 0;
  EXPECT_TRUE(Guarded([&] { ++runs; }));
  EXPECT_FALSE(Guarded([] { throw std::runtime_error("Cannot open course file"); }));
  // An int carries no message text, so the fixed "Unknown error" is reported.
  EXPECT_FALSE(Guarded([] { throw 42; }));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(FMessages, (std::vector<std::string>{"Cannot open course file", "Unknown error"}));
}

TEST_F(ErrorHandlerTest, HandlerFailuresNeverEscape) {
  SetErrorHandler([](const std::string&) { throw std::runtime_error("message box failed"); });
  ::testing::internal::CaptureStderr();
  // The handler's own exception is swallowed, and the original message must still reach stderr.
  EXPECT_FALSE(Guarded([] { throw std::runtime_error("first"); }));
  const std::string stderrText = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(stderrText.find("first"), std::string::npos);
}

TEST_F(ErrorHandlerTest, ReportFromInsideTheHandlerGoesToStderr) {
  SetErrorHandler([this](const std::string& message) {
    FMessages.push_back(message);
    // Calling the handler again here would recurse without end, so FMessages must hold just
    // "outer".
    ReportError("while reporting " + message);  // e.g. the message box itself failed
  });
  ::testing::internal::CaptureStderr();
  ReportError("outer");
  const std::string stderrText = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(FMessages, std::vector<std::string>{"outer"});
  EXPECT_NE(stderrText.find("while reporting outer"), std::string::npos);
}

TEST_F(ErrorHandlerTest, HandlerMayReplaceItself) {
  std::vector<std::string> second;
  SetErrorHandler([&](const std::string& message) {
    FMessages.push_back(message);
    // Replaces the handler during its own call. The running callable has to stay alive until it
    // returns, and the new one gets the next report.
    SetErrorHandler([&](const std::string& later) { second.push_back(later); });
  });
  ReportError("one");
  ReportError("two");
  EXPECT_EQ(FMessages, std::vector<std::string>{"one"});
  EXPECT_EQ(second, std::vector<std::string>{"two"});
}

TEST(DefaultErrorHandlerTest, WritesToStderr) {
  SetErrorHandler(nullptr);
  ::testing::internal::CaptureStderr();
  ReportError("Sound device lost");
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Sound device lost"), std::string::npos);
}

}  // namespace
}  // namespace velmora

/*
 * Checks TResult, which holds either a value or a failure made of a std::error_code and a message.
 * A failure's message is the words it was given, or else the code's own message. A value has a
 * clear code and an empty message. TResult<void> treats a clear code as success.
 */
#include "result/Result.h"

#include <gtest/gtest.h>

#include <memory>

namespace valtura {
namespace {

const std::error_code Denied = std::make_error_code(std::errc::permission_denied);

TEST(ResultTest, AFailureSaysItsGivenWordsOrElseItsCodesMessageAndKeepsTheCodeToBranchOn) {
  const TResult<int> worded = TFailure(Denied, "cannot write value \"1\"");
  EXPECT_FALSE(worded);
  EXPECT_EQ(worded.Error(), Denied);
  EXPECT_EQ(worded.Message(), "cannot write value \"1\"");

  const TResult<int> coded = Denied;
  EXPECT_EQ(coded.Message(), Denied.message());
  EXPECT_EQ(coded.ValueOr(7), 7);

  // A failure given only words leaves Error() clear yet still tests false, just as the void case
  // below does with an empty message.
  const TResult<int> wordsOnly = TFailure("the picture is empty");
  EXPECT_FALSE(wordsOnly.Error());
  EXPECT_EQ(wordsOnly.Message(), "the picture is empty");
}

TEST(ResultTest, AValueHasNeitherCodeNorWordsAndMovesOut) {
  TResult<std::unique_ptr<int>> held = std::make_unique<int>(5);
  ASSERT_TRUE(held);
  EXPECT_FALSE(held.Error());
  EXPECT_EQ(held.Message(), "");
  // Value() is called on the moved result, so a move-only unique_ptr can be taken out of it.
  const std::unique_ptr<int> taken = std::move(held).Value();
  EXPECT_EQ(*taken, 5);
}

TEST(ResultTest, WithoutAValueAClearCodeIsSuccessAndAnEmptyMessageStillAFailure) {
  EXPECT_TRUE(TResult<void>());
  EXPECT_TRUE(TResult<void>(std::error_code()));
  const TResult<void> refused = Denied;
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.Error(), Denied);
  EXPECT_EQ(refused.Message(), Denied.message());
  EXPECT_FALSE(TResult<void>(TFailure(std::string())));
}

} // namespace
} // namespace valtura

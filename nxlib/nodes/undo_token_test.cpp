// Tests of undo tokens and the token requests without host hooks.
#include "nxlib/nodes/undo_token.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Tries the token requests with the hooks null, where each gives its empty answer, and with
// lambdas acting as a small host that holds one current token. The generator ms_rand is shared by
// the whole process, so the identifier tests compare against copies or a reference sequence
// instead of fixed values. The test that installs hooks nulls them again, because this one relies
// on finding none.
TEST(UndoToken, RequestsWithoutHooksGiveTheEmptyToken) {
  // Starts true, so the false below proves that the request cleared it.
  bool created = true;
  EXPECT_EQ(nxGetAndSetNewUndoToken(nxUndoOperation(1), created), nxUndoToken());
  EXPECT_FALSE(created);
  EXPECT_EQ(nxGetNewUndoToken(nxUndoOperation(2)), nxUndoToken());
  EXPECT_EQ(nxCopyCurrentUndoToken(), nxUndoToken());
  EXPECT_FALSE(nxSetUndoToken(nxUndoToken(nxUndoOperation(1))));
  EXPECT_FALSE(nxClearUndoToken(nxUndoToken()));
}

TEST(UndoToken, KindZeroTakesNoIdentifier) {
  const nxMersenneTwister before = nxUndoToken::ms_rand;
  const nxUndoToken token{nxUndoOperation(0)};
  EXPECT_EQ(token.kind, 0);
  EXPECT_EQ(token.identifier, 0u);
  EXPECT_EQ(token, nxUndoToken());
  // The generator did not move.
  nxMersenneTwister a = before, b = nxUndoToken::ms_rand;
  // Drawing from two copies compares the states without advancing the shared generator.
  EXPECT_EQ(a.genrand(), b.genrand());
}

TEST(UndoToken, TokensOfOneKindDifferAndCopiesCompareEqual) {
  const nxUndoToken first{nxUndoOperation(1)};
  const nxUndoToken second{nxUndoOperation(1)};
  EXPECT_EQ(first.kind, 1);
  EXPECT_NE(first, second);
  nxUndoToken copy(first);
  EXPECT_EQ(copy, first);
  copy = second;
  EXPECT_EQ(copy, second);
  copy = copy;
  EXPECT_EQ(copy, second);
}

TEST(UndoToken, IdentifiersContinueTheSequenceSeededWith90210) {
  nxMersenneTwister reference;
  reference.sgenrand(90210);
  std::vector<uint64_t> sequence;
  // The length bounds how many identifiers may have been drawn earlier in the process.
  for (int i = 0; i < 4096; ++i) sequence.push_back(reference.genrand());
  // Other tests may have drawn first: the next identifiers follow on in the reference sequence.
  const uint64_t a = nxUndoToken::GenerateID();
  const uint64_t b = nxUndoToken::GenerateID();
  auto it = std::find(sequence.begin(), sequence.end(), a);
  ASSERT_NE(it, sequence.end());
  // The match must not be the last entry, since the one after it is read next.
  ASSERT_NE(it + 1, sequence.end());
  EXPECT_EQ(*(it + 1), b);
  EXPECT_LE(a, 0xffffffffu);
}

TEST(UndoToken, HooksAnswerWhenInstalled) {
  // Static, so that lambdas without captures can reach it; only those convert to the plain
  // function pointers of the hooks.
  static nxUndoToken current;
  nxUndoGetAndSetNewUndoToken = [](nxUndoToken& token, const nxUndoOperation& op, bool& made) {
    token = nxUndoToken(op);
    // Only the first request becomes current. A nested one still gets a token, but made keeps the
    // false that nxGetAndSetNewUndoToken stored before the call.
    if (current == nxUndoToken()) {
      current = token;
      made = true;
    }
  };
  nxUndoClearUndoToken = [](const nxUndoToken& token) {
    if (!(token == current)) return false;
    current = nxUndoToken();
    return true;
  };
  nxUndoCopyCurrentUndoToken = [](nxUndoToken& token) { token = current; };
  bool outer = false, inner = false;
  const nxUndoToken t1 = nxGetAndSetNewUndoToken(nxUndoOperation(5), outer);
  const nxUndoToken t2 = nxGetAndSetNewUndoToken(nxUndoOperation(5), inner);
  EXPECT_TRUE(outer);
  EXPECT_FALSE(inner);
  EXPECT_EQ(nxCopyCurrentUndoToken(), t1);
  // t2 has the same kind but its own identifier, so it cannot end the operation that t1 names.
  EXPECT_FALSE(nxClearUndoToken(t2));
  EXPECT_TRUE(nxClearUndoToken(t1));
  EXPECT_EQ(nxCopyCurrentUndoToken(), nxUndoToken());
  nxUndoGetAndSetNewUndoToken = nullptr;
  nxUndoClearUndoToken = nullptr;
  nxUndoCopyCurrentUndoToken = nullptr;
}

}  // namespace

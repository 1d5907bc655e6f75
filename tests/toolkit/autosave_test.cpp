// When typed text is saved: a pause, the ceiling under steady typing, leaving
// the program, and failures shown once.
#include <gtest/gtest.h>

#include <vector>

#include "toolkit/AutosaveSchedule.h"

using tk::TAutosaveSchedule;

namespace {

// Runs the schedule the way its timer does: between keys the timer fires
// when DueIn says, and every firing saves. Returns the times of the saves.
std::vector<uint64_t> SaveTimes(const std::vector<uint64_t>& keys, uint64_t until) {
  TAutosaveSchedule s;
  std::vector<uint64_t> saves;
  size_t next = 0;
  for (uint64_t now = 0; now <= until;) {
    while (next < keys.size() && keys[next] == now) s.Changed(keys[next++]);
    const int64_t due = s.DueIn(now);
    const uint64_t key = next < keys.size() ? keys[next] : until + 1;
    if (due >= 0 && now + static_cast<uint64_t>(due) < key) {
      now += static_cast<uint64_t>(due);
      saves.push_back(now);
      s.Saved();
    } else {
      now = key;
    }
  }
  return saves;
}

std::vector<uint64_t> Every(uint64_t step, uint64_t from, uint64_t to) {
  std::vector<uint64_t> out;
  for (uint64_t t = from; t <= to; t += step) out.push_back(t);
  return out;
}

}  // namespace

TEST(AutosaveSchedule, SavesAfterAPauseAndAtTheCeilingWhileTypingGoesOn) {
  struct {
    const char* name;
    std::vector<uint64_t> keys;
    std::vector<uint64_t> saves;
  } cases[] = {
      {"one key", {0}, {1500}},
      {"a burst", {0, 200, 1400, 2000}, {3500}},
      {"two bursts", {0, 100, 1700, 1800}, {1600, 3300}},
      {"a pause just short", {0, 1499}, {2999}},
      {"steady typing", Every(300, 0, 20000), {15000, 21300}},
      {"nothing typed", {}, {}},
  };
  for (auto& c : cases) EXPECT_EQ(SaveTimes(c.keys, 60000), c.saves) << c.name;
}

TEST(AutosaveSchedule, LeavingTheProgramSavesAtOnceOnlyWhatIsUnsaved) {
  TAutosaveSchedule s;
  s.SaveSoon();
  EXPECT_EQ(s.DueIn(100), -1);
  s.Changed(100);
  s.SaveSoon();
  EXPECT_EQ(s.DueIn(100), 0);
  s.Saved();
  s.SaveSoon();
  EXPECT_EQ(s.DueIn(200), -1);
}

TEST(AutosaveSchedule, AFailureIsShownOnceAndTriedAgainAfterTheNextPause) {
  TAutosaveSchedule s;
  s.Changed(0);
  EXPECT_TRUE(s.Failed());
  EXPECT_EQ(s.DueIn(5000), -1) << "retried with no new change";
  for (uint64_t t : {6000, 9000}) {
    s.Changed(t);
    EXPECT_EQ(s.DueIn(t), 1500);
    EXPECT_FALSE(s.Failed()) << "shown again at " << t;
  }
  // Leaving the program tries again too, still without a second message.
  s.SaveSoon();
  EXPECT_EQ(s.DueIn(9000), 0);
  EXPECT_FALSE(s.Failed());
  // A save in between ends the failure: the next one is news.
  s.Changed(12000);
  s.Saved();
  s.Changed(13000);
  EXPECT_TRUE(s.Failed());
}

// Records that only tests read: every animation run (ui::AnimationLog), every
// toast shown (the toast centre's messages). They are kept only while this
// switch is on. It is off in the program, whose records would otherwise grow
// for as long as it runs; the test programs' main turns it on before the first
// test, and the reset hooks empty the records between tests.
#pragma once

namespace fnd {

bool keepsTestRecords();
void setKeepsTestRecords(bool keep);

// Sets the switch for the life of the scope and puts the old value back.
class TestRecordsScope {
 public:
  explicit TestRecordsScope(bool keep) : before_(keepsTestRecords()) { setKeepsTestRecords(keep); }
  ~TestRecordsScope() { setKeepsTestRecords(before_); }
  TestRecordsScope(const TestRecordsScope&) = delete;
  TestRecordsScope& operator=(const TestRecordsScope&) = delete;

 private:
  bool before_;
};

}  // namespace fnd

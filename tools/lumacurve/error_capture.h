// Libraries that print their own complaints on standard error (libpng does, through its default
// handler) are run under this capture, so that what they say joins the tool's one error line.
#pragma once

#include <sstream>
#include <string>

namespace lumacurve {

// While alive, standard error (the descriptor) goes to an anonymous file. Captures are serialised
// across threads. Release ends the capture and returns what was written; the destructor of a
// capture never released passes what it caught on to standard error, so nothing is lost.
class StandardErrorCapture {
 public:
  // An inactive capture does nothing at all: it neither takes the lock nor moves standard
  // error, so readers of files whose libraries stay quiet run side by side.
  explicit StandardErrorCapture(bool active = true);
  ~StandardErrorCapture();
  StandardErrorCapture(const StandardErrorCapture&) = delete;
  StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

  std::string Release();

 private:
  bool active_;
  int savedError_ = -1;
  int captureFile_ = -1;
};

// A message for standard error, put together with << and written whole at the end of the
// statement, never into a capture another thread holds (where it would be taken for that library's
// words): `StandardErrorLine() << "lumacurve: warning: ..." << '\n';`
class StandardErrorLine : public std::ostringstream {
 public:
  StandardErrorLine() = default;
  ~StandardErrorLine() override;
  StandardErrorLine(const StandardErrorLine&) = delete;
  StandardErrorLine& operator=(const StandardErrorLine&) = delete;
};

}  // namespace lumacurve

// The error of a result, for tests that compare what failed in a table of
// cases.
#pragma once

#include "base/result.h"

namespace tarvex {

// The error a failed result carries. A success comes back as a General
// error saying "succeeded", which no case that expects a failure of a
// named kind takes for its own.
template <class T>
Error ErrorOf(const Result<T>& r) {
  return r.ok() ? Error{"succeeded", ErrorKind::General} : r.error();
}
inline Error ErrorOf(const Status& s) { return s.ok() ? Error{"succeeded", ErrorKind::General} : s.error(); }

}  // namespace tarvex

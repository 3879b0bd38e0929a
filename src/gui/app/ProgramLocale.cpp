#include "app/ProgramLocale.h"

#include <QLocale>

#include <clocale>

namespace kestrel {

void SetProgramLocale() {
  // Qt adopts the environment's locale when the application object is made.
  std::setlocale(LC_NUMERIC, "C");
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan));
}

}  // namespace kestrel

#include "app/ProgramLocale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>

namespace kestrel {

void SetProgramLocale() {
  // Qt adopts the environment's locale when the application object is made.
  std::setlocale(LC_NUMERIC, "C");
  const QLocale taiwan(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan);
  QLocale::setDefault(taiwan);
  // Qt's own dialogs (file dialogs, colour picker) in the same language; left
  // in English when the translations are not installed.
  if (QCoreApplication::instance() == nullptr) return;
  auto* qtTexts = new QTranslator(QCoreApplication::instance());
  if (qtTexts->load(taiwan, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qtTexts);
  else
    delete qtTexts;
}

}  // namespace kestrel

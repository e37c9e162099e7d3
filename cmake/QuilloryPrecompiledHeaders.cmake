# Precompiled headers: the Qt, QCoro, JSON and standard headers nearly every
# unit includes, parsed once per target instead of once per unity batch.
# Off by default: a batch's time goes mostly to emitting the template and
# inline code its files use, so they saved only 3-12 % of a unit, and the
# compiler cache cannot serve their units in another clone (the header's
# compiled form differs by folder), which costs CI far more than they save.
# -DQUILLORY_PRECOMPILED_HEADERS=ON makes a single tree's cold build a little
# cheaper.
#
# Three sets, each a superset of the one before: the model layers may not see
# Qt Widgets, the views and tests do, and the test suites add Qt Test.

set(QUILLORY_PCH_MODEL
  <algorithm> <functional> <memory> <optional> <utility> <vector>
  <QByteArray> <QDateTime> <QHash> <QList> <QObject> <QPointer> <QString> <QStringList> <QVariant>
  <QCoroTask> <nlohmann/json.hpp>)
set(QUILLORY_PCH_WIDGETS ${QUILLORY_PCH_MODEL}
  <QHBoxLayout> <QLabel> <QPainter> <QPushButton> <QToolButton> <QVBoxLayout> <QWidget>)
set(QUILLORY_PCH_TESTS ${QUILLORY_PCH_WIDGETS} <QSignalSpy> <QTest>)

option(QUILLORY_PRECOMPILED_HEADERS "Precompile the common headers of each target" OFF)

# quillory_precompile(target MODEL|WIDGETS|TESTS)
function(quillory_precompile target set)
  if(QUILLORY_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${QUILLORY_PCH_${set}})
  endif()
endfunction()

# A test suite reuses one header (tests/CMakeLists.txt's quillory_test_pch)
# instead of building its own: sixty copies would cost more than they save.
function(quillory_reuse_test_pch target)
  if(QUILLORY_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} REUSE_FROM quillory_test_pch)
  endif()
endfunction()

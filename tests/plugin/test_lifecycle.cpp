// The lifecycle inside a host that has its own Qt application: the library makes none and removes none,
// and LibExit lets the shared objects go in creation order, each reference cleared before its object dies.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "data/data_module.h"
#include "detail/library.h"
#include "errors/window/tf_erro.h"
#include "forms/gui_test_support.h"
#include "host/host_database.h"
#include "lookup/pesquisas.h"
#include "lookup/tf_pesquisa_global2.h"
#include "lookup/tf_pesquisa_global5_report.h"

namespace {

using namespace est03;

// The test's own QApplication already exists, so loading must not report having made one, and
// after liberarBiblioteca that same object must still be the application instance.
TEST(PluginLifecycle, LibExitClearsEachReferenceBeforeItsObjectGoesInCreationOrder) {
    QApplication& hostApp = forms::testing::guiApp();
    plugin::carregarBiblioteca();
    EXPECT_FALSE(plugin::criouAplicacao());
    ASSERT_NE(data::TDataModule_Library::instance(), nullptr);

    std::vector<std::string> destroyed;
    // Each watched object gets a slot on destroyed that records its name and checks that the
    // library's global pointer to it is already null; the slot captures `destroyed` by reference,
    // so liberarBiblioteca must run while this scope is alive.
    auto watch = [&](QObject* object, const char* name, std::function<bool()> referenceCleared) {
        ASSERT_NE(object, nullptr) << name;
        QObject::connect(object, &QObject::destroyed, [&destroyed, name, referenceCleared] {
            destroyed.push_back(name);
            EXPECT_TRUE(referenceCleared()) << name << " was still referenced while it was destroyed";
        });
    };
    // Watches are set up in creation order, which is also the order the expected list below
    // requires.
    watch(lookup::F_PesquisaGlobal, "F_PesquisaGlobal", [] { return lookup::F_PesquisaGlobal == nullptr; });
    watch(lookup::F_PesquisaGlobal2, "F_PesquisaGlobal2",
          [] { return lookup::F_PesquisaGlobal2 == nullptr; });
    watch(lookup::F_PesquisaGlobal5, "F_PesquisaGlobal5",
          [] { return lookup::F_PesquisaGlobal5 == nullptr; });
    watch(lookup::F_PesquisaGlobal5Report, "F_PesquisaGlobal5Report",
          [] { return lookup::F_PesquisaGlobal5Report == nullptr; });
    watch(errors::F_Erro, "F_Erro", [] { return errors::F_Erro == nullptr; });

    // Deletes the watched objects; each destroyed slot runs during this call.
    plugin::liberarBiblioteca();

    EXPECT_EQ(destroyed,
              (std::vector<std::string>{"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5",
                                        "F_PesquisaGlobal5Report", "F_Erro"}));
    EXPECT_EQ(data::TDataModule_Library::instance(), nullptr);
    EXPECT_EQ(QCoreApplication::instance(), &hostApp); // the host's application stays
    EXPECT_EQ(plugin::estado(), plugin::Estado::Liberada);
}

// Both calls are non-modal, so each returns at once and leaves its own dialog open: the two
// pointers differ and both dialogs are visible.
TEST(PluginLifecycle, NonModalCallsOpenScreensOfTheirOwnThatCloseByHidingUntilLibExit) {
    forms::testing::guiApp();
    QTemporaryDir dir;
    karvo::host::HostDatabase host = karvo::host::createHostDatabase((dir.path() + "/host.db").toStdString());
    plugin::carregarBiblioteca();
    plugin::sincronizar(host.get());

    plugin::abrirRelatorioEstoque(false);
    QPointer<QDialog> first = plugin::F_REstoqueGeral();
    plugin::abrirRelatorioEstoque(false);
    QPointer<QDialog> second = plugin::F_REstoqueGeral();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->isVisible() && second->isVisible());

    // Closing only hides the dialog: the QPointer stays set, and F_REstoqueGeral() still names the
    // second dialog.
    first->close();
    EXPECT_FALSE(first.isNull()); // hidden, not destroyed
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(plugin::F_REstoqueGeral(), second);

    // Only liberarBiblioteca deletes the report dialogs, which both QPointers then show as null.
    plugin::liberarBiblioteca();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
}

} // namespace

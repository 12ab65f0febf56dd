/*
 * Installs one QApplication and one backend for the whole test run, and runs a test's body inside
 * a dialog's modal loop. The global environment puts backend, resources and artwork in place
 * before the first test and takes them out after the last, so TheQtBackend is valid only between
 * the two.
 */
#include "tests/qt/fixture.h"

#include "platform/qt/artwork.h"
#include "res/qt/program_artwork.h"
#include "res/resource_ids.h"

namespace kotopen::test {
namespace {

class QtBackendEnvironment : public testing::Environment {
public:
    void SetUp() override {
        if (QCoreApplication::instance() == nullptr) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
            // QApplication keeps referring to argc and argv for as long as it lives, so they must
            // outlast SetUp.
            static int argc = 1;
            static char name[] = "qt_tests";
            static char* argv[] = {name, nullptr};
            m_app = new QApplication(argc, argv);
        }
        m_backend = new QtBackend;
        m_backend->SetSilent(true);
        m_backend->SetWindowMenuArea(IDD_LESSON, IDC_TITLE_LINE);  // as the program's main does
        SetBackend(m_backend);
        SetResources(&m_resources);
        SetArtwork(&ProgramArtwork());
    }
    void TearDown() override {
        SetArtwork(nullptr);
        SetBackend(nullptr);
        delete m_backend;
        delete m_app;
    }
    QtBackend* m_backend = nullptr;

private:
    QApplication* m_app = nullptr;
    TestResources m_resources;
};

QtBackendEnvironment* const g_environment = [] {
    auto* e = new QtBackendEnvironment;
    testing::AddGlobalTestEnvironment(e);
    return e;
}();

}  // namespace

QtBackend& TheQtBackend() { return *g_environment->m_backend; }

int WhileOpen(CDialog& dialog, const std::function<void()>& body) {
    // The timer fires once DoModal's loop handles events. The captured references stay good
    // because DoModal does not return before the dialog has ended.
    QTimer::singleShot(0, [&dialog, &body] {
        body();
        if (dialog.GetSafeHwnd() != nullptr && !dialog.GetSafeHwnd()->ending) dialog.EndDialog(IDABORT);
    });
    return dialog.DoModal();
}

QWidget* WidgetOf(const CDialog& dialog, int id) {
    CWnd* item = dialog.GetDlgItem(id);
    return item != nullptr ? QtBackend::WidgetOf(item->GetSafeHwnd()) : nullptr;
}

}  // namespace kotopen::test

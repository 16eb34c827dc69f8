// A platform that refuses the first window a program asks for and makes
// every later one, as the offscreen platform does: a window system that
// has no room for the main window but can still show a box.
//
// QT_QPA_PLATFORM=refusing, with QT_QPA_PLATFORM_PLUGIN_PATH naming the
// folder of this plugin.
#include <qpa/qplatformintegration.h>
#include <qpa/qplatformintegrationfactory_p.h>
#include <qpa/qplatformintegrationplugin.h>

#include <memory>

namespace {

class RefusingIntegration : public QPlatformIntegration {
  public:
    explicit RefusingIntegration(QPlatformIntegration* offscreen) : offscreen_(offscreen) {}

    QPlatformWindow* createPlatformWindow(QWindow* window) const override {
        if (!refused_) {
            refused_ = true;
            return nullptr;
        }
        return offscreen_->createPlatformWindow(window);
    }

    // Everything else is the offscreen platform's.
    void initialize() override { offscreen_->initialize(); }
    bool hasCapability(Capability capability) const override {
        return offscreen_->hasCapability(capability);
    }
    QPlatformBackingStore* createPlatformBackingStore(QWindow* window) const override {
        return offscreen_->createPlatformBackingStore(window);
    }
    QAbstractEventDispatcher* createEventDispatcher() const override {
        return offscreen_->createEventDispatcher();
    }
    QPlatformFontDatabase* fontDatabase() const override { return offscreen_->fontDatabase(); }
    QPlatformInputContext* inputContext() const override { return offscreen_->inputContext(); }
    QPlatformNativeInterface* nativeInterface() const override {
        return offscreen_->nativeInterface();
    }
    QPlatformServices* services() const override { return offscreen_->services(); }
    QStringList themeNames() const override { return offscreen_->themeNames(); }
    QPlatformTheme* createPlatformTheme(const QString& name) const override {
        return offscreen_->createPlatformTheme(name);
    }

  private:
    std::unique_ptr<QPlatformIntegration> offscreen_;
    mutable bool refused_ = false;
};

}  // namespace

class RefusingPlatformPlugin : public QPlatformIntegrationPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QPlatformIntegrationFactoryInterface_iid FILE "refusing.json")

  public:
    QPlatformIntegration* create(const QString&, const QStringList& arguments, int& argc,
                                 char** argv) override {
        QPlatformIntegration* offscreen =
            QPlatformIntegrationFactory::create("offscreen", arguments, argc, argv);
        return offscreen != nullptr ? new RefusingIntegration(offscreen) : nullptr;
    }
};

#include "refusing_platform.moc"

#pragma once

#include <QWidget>
#include <memory>

#include "ui/provider_container.h"

namespace app {

/// The application's root widget. It owns the provider container for the whole run and, until
/// the router takes its place, shows the product name.
class VirnakApp : public QWidget {
public:
    explicit VirnakApp(std::unique_ptr<ui::ProviderContainer> container, QWidget* parent = nullptr);
    ~VirnakApp() override;

    ui::ProviderContainer& container() { return *container_; }

private:
    std::unique_ptr<ui::ProviderContainer> container_;
};

}  // namespace app

#pragma once
// A picture gallery that answers what the test sets and keeps the paths it
// was handed.

#include "platform/photos/picture_gallery_saver.h"

#include <QStringList>

namespace quillory::test {

class FakePictureGallerySaver final : public platform::PictureGallerySaver {
public:
    explicit FakePictureGallerySaver(QVariantMap answer) : answer_(std::move(answer)) {}

    QCoro::Task<QVariantMap> saveFile(QString filePath) override {
        handed << filePath;
        co_return answer_;
    }

    QStringList handed;

private:
    QVariantMap answer_;
};

}  // namespace quillory::test

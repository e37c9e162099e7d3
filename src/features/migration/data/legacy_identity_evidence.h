#pragma once
// Legacy account evidence: what lets a guest's account be upgraded to the
// legacy account it had. Read on demand and handed on; never logged,
// written or put into a message, so these types have no text form.

#include <QString>

namespace quillory::migration {

class LegacyAmbrelIdentityEvidence {
public:
    enum class Kind { password, social, apple };

    virtual ~LegacyAmbrelIdentityEvidence() = default;
    virtual Kind kind() const = 0;

protected:
    LegacyAmbrelIdentityEvidence() = default;
    LegacyAmbrelIdentityEvidence(const LegacyAmbrelIdentityEvidence&) = default;
    LegacyAmbrelIdentityEvidence& operator=(const LegacyAmbrelIdentityEvidence&) = default;
};

// The legacy e-mail account and its password.
class LegacyAmbrelPasswordIdentityEvidence final : public LegacyAmbrelIdentityEvidence {
public:
    // Both trimmed and not blank; throws StateError otherwise.
    LegacyAmbrelPasswordIdentityEvidence(QString email, QString password);
    Kind kind() const override { return Kind::password; }
    const QString& email() const { return email_; }
    const QString& password() const { return password_; }

private:
    QString email_;
    QString password_;
};

// A legacy sign-in through QQ ("qq") or WeChat ("weixin").
class LegacyAmbrelSocialIdentityEvidence final : public LegacyAmbrelIdentityEvidence {
public:
    LegacyAmbrelSocialIdentityEvidence(QString provider, QString uid, QString accessToken);
    Kind kind() const override { return Kind::social; }
    const QString& provider() const { return provider_; }
    const QString& uid() const { return uid_; }
    const QString& accessToken() const { return accessToken_; }

private:
    QString provider_;
    QString uid_;
    QString accessToken_;
};

// A legacy Sign in with Apple user id.
class LegacyAmbrelAppleIdentityEvidence final : public LegacyAmbrelIdentityEvidence {
public:
    explicit LegacyAmbrelAppleIdentityEvidence(QString uid);
    Kind kind() const override { return Kind::apple; }
    const QString& uid() const { return uid_; }

private:
    QString uid_;
};

}  // namespace quillory::migration

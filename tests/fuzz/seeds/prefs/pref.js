user_pref("browser.bookmark_location", "C:\\Program Files\\Netscape\\Users\\default\\bookmark.htm");

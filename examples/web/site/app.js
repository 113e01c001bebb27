// Shows that the script ran, with the time the page was opened.
document.addEventListener("DOMContentLoaded", function () {
  var clock = document.getElementById("clock");
  if (!clock) {
    return;
  }
  var opened = new Date();
  clock.textContent = "The script ran at " + opened.toLocaleTimeString() + ".";
});

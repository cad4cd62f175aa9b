// A class with the member kinds BinaryFormatter lays out differently: a primitive,
// a string met twice, a struct, an object array with null runs, a boxed value and
// a cycle, and a primitive array. Built as Assembly-CSharp.exe; writes the graph
// to the file named on the command line.
using System;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

[Serializable] public struct Vec2 { public float x; public char c; }

[Serializable] public class Profile {
  public int level = 7;
  public string name = "Zoë";
  public string alias;
  public Vec2 pos;
  public object[] items = new object[310];
  public double[] scores = { 1.0, 0.0, -2.0 };
}

public static class GraphPeer {
  public static void Main(string[] args) {
    var p = new Profile();
    p.alias = p.name;
    p.pos.x = 1.5f;
    p.pos.c = '\u4e2d';
    p.items[1] = p;
    p.items[5] = -9;
    p.items[7] = p.name;
    using (var file = File.Create(args[0])) new BinaryFormatter().Serialize(file, p);
  }
}
